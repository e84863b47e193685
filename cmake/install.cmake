# What `cmake --install` and the package put in place. The programs find everything else they
# need through the system (fonts by fontconfig, saves under the XDG directories), never in the
# source or build tree.
if(TARGET suisen)
  install(TARGETS suisen RUNTIME DESTINATION ${SUISEN_INSTALL_GAMEDIR})
endif()
if(TARGET suisen-server)
  install(TARGETS suisen-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
endif()

set(data_out ${CMAKE_BINARY_DIR}/data)
install(FILES ${CMAKE_SOURCE_DIR}/data/suisen.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data_out}/${SUISEN_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/suisen.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${SUISEN_ICON_SIZES})
  install(FILES ${data_out}/icons/hicolor/${size}x${size}/apps/suisen.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${data_out}/man/suisen.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${data_out}/man/suisen-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${data_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

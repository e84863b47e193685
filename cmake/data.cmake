# The files the installed game brings along besides its programs: the desktop entry, the icon
# in every size of the hicolor theme (drawn from the one SVG), the AppStream metadata with its
# screenshots (made from golden pictures), the manual pages and the package documents.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(SUISEN_APPSTREAM_ID "org.example.suisen" CACHE STRING "AppStream component id (reverse domain name)")
set(SUISEN_HOMEPAGE "https://suisen.example.org" CACHE STRING "Home page, also where the screenshots are published")
set(SUISEN_INSTALL_GAMEDIR "games" CACHE STRING "Where the game program is installed, relative to the prefix")
set(SUISEN_ICON_SIZES 16 22 24 32 48 64 128 256)
# The window's own icon, carried inside the program.
set(SUISEN_WINDOW_ICON_SIZE 64)

set(data_src ${CMAKE_SOURCE_DIR}/data)
set(data_out ${CMAKE_BINARY_DIR}/data)
set(icon_svg ${data_src}/icons/suisen.svg)
set(data_files)

foreach(size ${SUISEN_ICON_SIZES})
  set(png ${data_out}/icons/hicolor/${size}x${size}/apps/suisen.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_out}/icons/hicolor/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND data_files ${png})
endforeach()

set(window_icon_png ${data_out}/icons/hicolor/${SUISEN_WINDOW_ICON_SIZE}x${SUISEN_WINDOW_ICON_SIZE}/apps/suisen.png)
set(SUISEN_WINDOW_ICON_CPP ${data_out}/WindowIcon.cpp)
add_custom_command(OUTPUT ${SUISEN_WINDOW_ICON_CPP}
  COMMAND ${CMAKE_COMMAND} -DIN=${window_icon_png} -DOUT=${SUISEN_WINDOW_ICON_CPP} -DNAME=kSuisenWindowIconPng
          -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
  DEPENDS ${window_icon_png} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake VERBATIM)

configure_file(${data_src}/suisen.metainfo.xml.in ${data_out}/${SUISEN_APPSTREAM_ID}.metainfo.xml @ONLY)
foreach(page suisen.6 suisen-server.8)
  configure_file(${data_src}/man/${page}.in ${data_out}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${data_out}/man/${page}.gz
    COMMAND ${GZIP} -9nkf ${data_out}/man/${page}
    DEPENDS ${data_out}/man/${page} VERBATIM)
  list(APPEND data_files ${data_out}/man/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${data_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${data_src}/changelog ${data_out}/changelog
  COMMAND ${GZIP} -9nf ${data_out}/changelog
  DEPENDS ${data_src}/changelog VERBATIM)
list(APPEND data_files ${data_out}/changelog.gz)

# Screenshots for the metadata, to be published under the home page.
foreach(pair "scenario_title_1024x768:title" "view3d_town_noon:town-3d" "view3d_town_morning_wide:town-morning")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 golden)
  list(GET pair 1 shot)
  add_custom_command(OUTPUT ${data_out}/screenshots/${shot}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/golden/${golden}.png ${data_out}/screenshots/${shot}.png
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/golden/${golden}.png VERBATIM)
  list(APPEND data_files ${data_out}/screenshots/${shot}.png)
endforeach()

add_custom_target(suisen_data ALL DEPENDS ${data_files})

# The version --version prints, given to the one file that prints it.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/support/CommandLine.cpp PROPERTIES
  COMPILE_DEFINITIONS SUISEN_VERSION="${PROJECT_VERSION}")

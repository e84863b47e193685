# `make package`: a Debian package of the installed files (CPack DEB). dpkg-shlibdeps finds the
# shared libraries' packages; the font the game draws with and the browser launcher are added.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME suisen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Suisen developers")
set(CPACK_PACKAGE_CONTACT "Suisen developers <suisen@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "railway and city-building game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Suisen developers <suisen@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SUISEN_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis is the summary above; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lay track on a 192 x 192 map, build stations, buy trains and give every
junction and every stop a timetable of 72 twenty-minute slots, and watch the
city grow around the stations you serve. Free mode runs without end;
score-attack mode runs five game years, and its score can be sent to the
ranking of the game server, which is in this package too. All texts of the
game are Japanese.")
include(CPack)

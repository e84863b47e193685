# The game server: cpp-httplib (Debian's shared library), SQLite and libsodium.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
find_package(Threads REQUIRED)

# Everything but main() is a library, which the server's tests link to test its parts alone.
# Text conversion is shared with the game; the rest of the game's core is not linked (the
# tests get it from the core).
set(SERVER_LIB_SOURCES ${SERVER_SOURCES})
list(REMOVE_ITEM SERVER_LIB_SOURCES ${CMAKE_SOURCE_DIR}/server/main.cpp)
add_library(suisen_server_lib STATIC ${SERVER_LIB_SOURCES})
target_include_directories(suisen_server_lib PUBLIC ${CMAKE_SOURCE_DIR}/server ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(suisen_server_lib PUBLIC
  PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::SODIUM PkgConfig::OPENSSL Threads::Threads)
add_executable(suisen-server ${CMAKE_SOURCE_DIR}/server/main.cpp ${CMAKE_SOURCE_DIR}/src/support/Iconv.cpp
  ${CMAKE_SOURCE_DIR}/src/support/CommandLine.cpp)
target_link_libraries(suisen-server PRIVATE suisen_server_lib)

# The server's tests start the real binary, so build it before them. The test targets are
# made after this file is read, hence the deferred call.
function(suisen_server_before_tests)
  foreach(t test_server test_net)
    if(TARGET ${t})
      add_dependencies(${t} suisen-server)
    endif()
  endforeach()
  # The https test makes its own certificates.
  if(TARGET test_server)
    target_link_libraries(test_server PRIVATE PkgConfig::OPENSSL)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL suisen_server_before_tests)

# The system service. The server is installed here as well as with the rest of the program, so
# that the service's component alone (`cmake --install BUILD --component suisen-server`) is
# whole. The unit is written at install time, so that it names the program where the install
# really put it (a --prefix given to `cmake --install` included).
include(GNUInstallDirs)
install(TARGETS suisen-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT suisen-server)
if(IS_ABSOLUTE "${CMAKE_INSTALL_SBINDIR}")
  set(SUISEN_UNIT_SBINDIR "${CMAKE_INSTALL_SBINDIR}")
else()
  set(SUISEN_UNIT_SBINDIR "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SBINDIR}")
endif()
install(CODE "
  set(SUISEN_SERVER_PATH \"${SUISEN_UNIT_SBINDIR}/suisen-server\")
  set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/suisen-server.service\")
  message(STATUS \"Installing: \${unit}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/server/suisen-server.service.in\" \"\${unit}\" @ONLY)
" COMPONENT suisen-server)

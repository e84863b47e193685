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
  PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::SODIUM Threads::Threads)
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

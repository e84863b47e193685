# The game server: cpp-httplib (Debian's shared library), SQLite, libpqxx and libsodium.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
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
  PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::PQXX PkgConfig::SODIUM PkgConfig::OPENSSL Threads::Threads)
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
  # The real-server fixture can make PostgreSQL databases.
  if(TARGET test_online)
    target_link_libraries(test_online PRIVATE PkgConfig::PQXX)
  endif()
  # The server benchmarks start the real server (and a PostgreSQL cluster) the way the tests do.
  if(TARGET suisen_bench)
    add_dependencies(suisen_bench suisen-server)
    target_sources(suisen_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/server/ServerProcess.cpp
                   ${CMAKE_SOURCE_DIR}/tests/server/GameBodies.cpp ${CMAKE_SOURCE_DIR}/tests/server/PgTestDb.cpp)
    target_link_libraries(suisen_bench PRIVATE PkgConfig::PQXX)
    target_compile_definitions(suisen_bench PRIVATE SUISEN_BINARY_DIR="${CMAKE_BINARY_DIR}"
                               SUISEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
  # The https test makes its own certificates.
  if(TARGET test_server)
    target_link_libraries(test_server PRIVATE PkgConfig::OPENSSL)
    suisen_server_tests_on_postgresql()
  endif()
endfunction()

# The whole server suite runs a second time, as "pg:..." tests, on PostgreSQL: one private
# cluster (a socket in a folder of this build's own) is started before them and stopped after.
function(suisen_server_tests_on_postgresql)
  string(MD5 build_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${build_hash}" 0 12 build_hash)
  set(cluster "/tmp/suisen-pg-${build_hash}")
  set(script ${CMAKE_SOURCE_DIR}/tests/server/pg-cluster.sh)
  add_test(NAME pg:cluster-start COMMAND bash ${script} start ${cluster})
  add_test(NAME pg:cluster-stop COMMAND bash ${script} stop ${cluster})
  set_tests_properties(pg:cluster-start PROPERTIES FIXTURES_SETUP suisen_pg LABELS server)
  set_tests_properties(pg:cluster-stop PROPERTIES FIXTURES_CLEANUP suisen_pg LABELS server)
  gtest_discover_tests(test_server TEST_PREFIX "pg:" DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS server ENVIRONMENT "SUISEN_TEST_PG=${cluster}" FIXTURES_REQUIRED suisen_pg)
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

# suisen_net: the game's HTTP transport on libcurl (src/shell/net), for the desktop program,
# the harness and the tests. The core itself sees only support/Http.h.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
file(GLOB NET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/net/*.cpp)
add_library(suisen_net STATIC ${NET_SOURCES})
target_link_libraries(suisen_net PUBLIC suisen_core PkgConfig::CURL)

# The programs that talk to the game server get the transport; they are made later in the
# configuration, hence the deferred call.
function(suisen_net_link_users)
  foreach(t suisen suisen-harness test_server test_online)
    if(TARGET ${t})
      target_link_libraries(${t} PRIVATE suisen_net)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL suisen_net_link_users)

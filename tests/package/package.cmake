# The package tests build the Debian package from this build tree, install it into a scratch
# root and run what it installed; they share the window test's display helpers.
find_package(X11 REQUIRED)
target_sources(test_package PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e/Desktop.cpp ${CMAKE_SOURCE_DIR}/tests/e2e/Play.cpp)
target_include_directories(test_package PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e)
target_link_libraries(test_package PRIVATE X11::X11)
target_compile_definitions(test_package PRIVATE
  SUISEN_APPSTREAM_ID="${SUISEN_APPSTREAM_ID}"
  SUISEN_VERSION_TEXT="${PROJECT_VERSION}")
foreach(t suisen suisen-server suisen-harness suisen_data)
  if(TARGET ${t})
    add_dependencies(test_package ${t})
  endif()
endforeach()
if(SUISEN_SANITIZE)
  target_compile_definitions(test_package PRIVATE SUISEN_SANITIZED=1)
endif()

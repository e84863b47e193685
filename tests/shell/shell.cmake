# The shell's window tests start their own X display (the window test's Xvfb helper).
find_package(X11 REQUIRED)
target_sources(test_shell PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e/Desktop.cpp)
target_include_directories(test_shell PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e)
target_link_libraries(test_shell PRIVATE X11::X11)

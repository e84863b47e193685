# The window test needs Xlib for screenshots and the close message, and the programs it runs.
find_package(X11 REQUIRED)
target_link_libraries(test_e2e PRIVATE X11::X11)
# The message test draws the expected message panel with the shell's own code.
if(TARGET suisen_shell_lib)
  target_link_libraries(test_e2e PRIVATE suisen_shell_lib)
endif()
if(TARGET suisen AND TARGET suisen-harness)
  add_dependencies(test_e2e suisen suisen-harness)
endif()
if(SUISEN_SANITIZE)
  target_compile_definitions(test_e2e PRIVATE SUISEN_SANITIZED=1)
endif()

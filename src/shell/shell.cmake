# The desktop program: the SDL2 host around the game library.
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)

set(SHELL_LIB_SOURCES ${SHELL_SOURCES})
list(FILTER SHELL_LIB_SOURCES EXCLUDE REGEX "/main\\.cpp$")
# The window's icon is carried inside the program (made by cmake/data.cmake); Xlib writes the
# title properties SDL gets wrong.
find_package(X11 REQUIRED)
add_library(suisen_shell_lib STATIC ${SHELL_LIB_SOURCES} ${SUISEN_WINDOW_ICON_CPP})
target_link_libraries(suisen_shell_lib PUBLIC suisen_core SDL2::SDL2 OpenGL::GL X11::X11)

if(EXISTS ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
  add_executable(suisen ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
  target_link_libraries(suisen PRIVATE suisen_shell_lib)
endif()

# The headless driver: its library (everything but main.cpp, so tests/harness can use it) and
# the program. Key names go through the desktop program's key table, which needs only SDL's
# scancode header, not the SDL library.
find_path(SUISEN_SDL_INCLUDE SDL2/SDL_scancode.h REQUIRED)
set(HARNESS_LIB_SOURCES ${HARNESS_SOURCES})
list(FILTER HARNESS_LIB_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(suisen_harness_lib STATIC ${HARNESS_LIB_SOURCES} ${CMAKE_SOURCE_DIR}/src/shell/KeyMap.cpp)
target_include_directories(suisen_harness_lib PUBLIC ${CMAKE_SOURCE_DIR}/harness ${SUISEN_SDL_INCLUDE})
target_link_libraries(suisen_harness_lib PUBLIC suisen_core suisen_net)

if(EXISTS ${CMAKE_SOURCE_DIR}/harness/main.cpp)
  add_executable(suisen-harness ${CMAKE_SOURCE_DIR}/harness/main.cpp)
  target_link_libraries(suisen-harness PRIVATE suisen_harness_lib)
endif()

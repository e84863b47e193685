# Scenario tests: every tests/scenario/*.txt is a harness script that CTest runs in a fresh
# working directory (build/scenario/<name>/) with its own data directory, so scenarios share
# nothing. A script may give harness options on a line of its own:
#   # harness: --size 1024x768 --seed 7
# The golden-picture test of the same folder (test_scenario) runs scripts in-process through
# the harness library.
if(TARGET test_scenario AND TARGET suisen_harness_lib)
  target_link_libraries(test_scenario PRIVATE suisen_harness_lib)
endif()
if(TARGET suisen-harness)
  file(GLOB SCENARIO_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenario/*.txt)
  include(${CMAKE_CURRENT_LIST_DIR}/online.cmake)
  foreach(script ${SCENARIO_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    file(STRINGS ${script} option_lines REGEX "^# harness:")
    set(options "")
    foreach(line ${option_lines})
      string(REGEX REPLACE "^# harness:[ \t]*" "" line "${line}")
      separate_arguments(line_args UNIX_COMMAND "${line}")
      list(APPEND options ${line_args})
    endforeach()
    string(REPLACE ";" "|" options "${options}")
    add_test(NAME scenario.${name}
      COMMAND ${CMAKE_COMMAND}
        -DHARNESS=$<TARGET_FILE:suisen-harness>
        -DSCRIPT=${script}
        -DWORK=${CMAKE_BINARY_DIR}/scenario/${name}
        "-DOPTIONS=${options}"
        -P ${CMAKE_SOURCE_DIR}/tests/scenario/run.cmake)
    set_tests_properties(scenario.${name} PROPERTIES LABELS scenario TIMEOUT 600)
  endforeach()
endif()

# Runs one scenario script: a fresh working and data directory, the harness, its exit code.
# Screenshots and dumps the script writes stay in WORK for a look after the run.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
string(REPLACE "|" ";" options "${OPTIONS}")
execute_process(
  COMMAND ${HARNESS} --data-dir ${WORK}/data ${options} ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} ended with exit status ${rc}")
endif()

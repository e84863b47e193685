# The online scenarios (tests/scenario/online_*.txt) need a real game server beside the
# harness: test_online plays each of them against a suisen-server it starts on loopback
# (tests/online/ScenarioTest.cpp), so they are left out of the plain scenario runs here.
list(FILTER SCENARIO_SCRIPTS EXCLUDE REGEX "/online_[^/]*\\.txt$")
if(TARGET test_online AND TARGET suisen-harness)
  add_dependencies(test_online suisen-harness)
endif()

# The CI lint step (.ci/steps/lint.sh) tried on scratch repositories: it must fail on a line
# out of style and on a clang-tidy finding, and pass on a clean change. clang-format and
# clang-tidy come with the test tier of scripts/install-deps.
add_test(NAME lint.step COMMAND bash ${CMAKE_SOURCE_DIR}/tests/lint/lint_step_test.sh)
set_tests_properties(lint.step PROPERTIES LABELS lint TIMEOUT 300)

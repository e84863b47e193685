# The fuzz targets, built with clang and libFuzzer (.ci/steps/fuzz.sh).
add_executable(fuzz_record ${CMAKE_SOURCE_DIR}/fuzz/record_fuzz.cpp)
target_compile_options(fuzz_record PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_record PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz_record PRIVATE suisen_core)
add_executable(fuzz_record_seed ${CMAKE_SOURCE_DIR}/fuzz/record_seed.cpp)
target_link_libraries(fuzz_record_seed PRIVATE suisen_core)

#!/usr/bin/env bash
# Fuzzes the save-record loader for a bounded time with clang's libFuzzer, then plays on
# what it takes: fuzz_play replays every seed record and kept case (ten game minutes each)
# and then mutates them for a bounded time, under ASan and UBSan like the loader's fuzzer. A
# crash, a hang or a sanitizer report leaves its input in build-fuzz/crashes/; keep it as a
# case in tests/persistence/fuzz-cases/, which both targets replay from then on.
# FUZZ_SECONDS (default 60) and FUZZ_PLAY_SECONDS (default 60) bound the two runs.
set -euo pipefail
cd "$(dirname "$0")/../.."

SECONDS_TO_RUN=${FUZZ_SECONDS:-60}
PLAY_SECONDS=${FUZZ_PLAY_SECONDS:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSUISEN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_record fuzz_record_seed fuzz_play

corpus=build-fuzz/corpus-record
mkdir -p "$corpus" build-fuzz/crashes
build-fuzz/fuzz_record_seed "$corpus"
cp -f tests/persistence/fuzz-cases/* "$corpus"/ 2>/dev/null || true

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build-fuzz/fuzz_record "$corpus" -max_total_time="$SECONDS_TO_RUN" -max_len=400000 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1

# The seeds and kept cases played on, once each: a record the loader takes must not crash
# the game or stand its clock still.
play=build-fuzz/play-cases
rm -rf "$play" && mkdir -p "$play"
build-fuzz/fuzz_record_seed "$play"
cp -f tests/persistence/fuzz-cases/* "$play"/ 2>/dev/null || true
build-fuzz/fuzz_play "$play"/* -timeout=60 -rss_limit_mb=2048

# Then mutated from there for a bounded time, one process (cheap on two cores). A play of
# ten game minutes takes well under a second; one that takes 20 s is a hang.
mutated=build-fuzz/play-corpus
rm -rf "$mutated" && cp -r "$play" "$mutated"
build-fuzz/fuzz_play "$mutated" -max_total_time="$PLAY_SECONDS" -max_len=400000 -timeout=20 \
  -rss_limit_mb=2048 -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1

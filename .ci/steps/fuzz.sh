#!/usr/bin/env bash
# Fuzzes the save-record loader for a bounded time with clang's libFuzzer. A crash leaves its
# input in build-fuzz/crashes/; keep it as a case in tests/persistence/fuzz-cases/. Then ten
# minutes of play on each seed record and kept case (fuzz_play; fuzz it by hand the same way:
# build-fuzz/fuzz_play DIR -max_total_time=N).
set -euo pipefail
cd "$(dirname "$0")/../.."

SECONDS_TO_RUN=${FUZZ_SECONDS:-60}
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

# The same seeds and cases played on, once each: a record the loader takes must not crash the game.
play=build-fuzz/play-cases
rm -rf "$play" && mkdir -p "$play"
build-fuzz/fuzz_record_seed "$play"
cp -f tests/persistence/fuzz-cases/* "$play"/ 2>/dev/null || true
build-fuzz/fuzz_play "$play"/* -timeout=60 -rss_limit_mb=2048

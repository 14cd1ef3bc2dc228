#!/usr/bin/env bash
# Builds the scale parser fuzz target with clang's libFuzzer (plus AddressSanitizer and
# UBSan) and runs it for a bounded time. Fails on a crash, a sanitizer report or a
# buffer past its cap.
# Usage: run-fuzz.sh SOURCE_DIR WORK_DIR SECONDS
set -euo pipefail
src=$1 work=$2 seconds=${3:-30}
mkdir -p "$work/corpus"
flags=$(pkg-config --cflags Qt6Core)
libs=$(pkg-config --libs Qt6Core)
clang++ -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" $flags \
  "$src/tests/fuzz/fuzz_scale.cpp" "$src/peripherals/scaleparser.cpp" "$src/peripherals/conversions.cpp" \
  "$src/platform/places/stationplaces.cpp" \
  $libs -o "$work/fuzz_scale"
# A few seeds: a good fixed-position frame, a bracketed one, a sequence-numbered one.
printf '\x05\x0a\x03\x09E\x01\x02\x0c\x00\x00\x020012.345E\x03' > "$work/corpus/fixed"
printf '\x05\x0a\x03\x09E\x01\x02\x0c\x00\x02[  12.345 kg]' > "$work/corpus/bracket"
printf '\x05\x0a\x03\x09E\x01\x02\x0c\x01\x00\x02000120012.345E\x03' > "$work/corpus/sequence"
ASAN_OPTIONS=detect_leaks=1 "$work/fuzz_scale" -max_total_time="$seconds" -rss_limit_mb=1024 \
  -max_len=1024 -print_final_stats=1 "$work/corpus"

#!/usr/bin/env bash
# Builds everything and runs every test: the unit and screen tests, the
# multi-process, format and end-to-end tests (CTest), the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each benchmark
# once at a small size so they keep working.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja >/dev/null
ninja -C build
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DZUL_SANITIZE=ON -DZUL_BENCHMARKS=OFF >/dev/null
ninja -C build-asan unit_tests station
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/unit_tests --gtest_brief=1

if [ -x build/bench/benchmarks ]; then
  ZUL_BENCH_SMALL=1 build/bench/benchmarks --benchmark_min_time=0.01 >/dev/null
  echo "benchmarks: ran once at a small size"
fi

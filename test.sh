#!/usr/bin/env bash
# Builds everything and runs every test: the unit and screen tests, the
# multi-process, format, packaging and end-to-end tests (CTest), the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and each
# benchmark once at a small size so they keep working.
#
# build/ is shared with run.sh, which configures it without tests and
# benchmarks; CMake keeps an option's cached value when a later configure
# does not name it, so every option this script relies on is named here.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUL_TESTS=ON -DZUL_BENCHMARKS=ON -DZUL_SANITIZE=OFF -DZUL_FUZZ=OFF >/dev/null
ninja -C build
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs")

cmake -S . -B build-asan -G Ninja -DZUL_SANITIZE=ON -DZUL_TESTS=ON -DZUL_BENCHMARKS=OFF -DZUL_FUZZ=OFF >/dev/null
ninja -C build-asan unit_tests station
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/unit_tests --gtest_brief=1

ZUL_BENCH_SMALL=1 build/bench/benchmarks --benchmark_min_time=0.01 >/dev/null
echo "benchmarks: ran once at a small size"

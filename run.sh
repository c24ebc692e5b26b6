#!/usr/bin/env bash
# Builds the station and starts it in its program directory (build/station).
# Any words after the command are passed to the program (e.g. ./run.sh READ).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build
cmake -S . -B build -G Ninja -DZUL_BENCHMARKS=OFF -DZUL_TESTS=OFF >/dev/null
ninja -C build zulpager station
cd build/station
exec ./zulpager "$@"

#!/usr/bin/env bash
# Sets up a fresh machine, builds Pellorin with the sanitizers on and runs
# every test. Extra arguments go to ctest (for example: -L charset). JOBS sets
# the number of parallel build and test jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
bash scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELLORIN_SANITIZE=ON
cmake --build build-test -j"$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build-test --output-on-failure -j"$jobs" "$@"

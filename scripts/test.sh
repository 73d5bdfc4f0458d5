#!/bin/bash
# Installs what is missing, builds and runs every test: once in a normal
# build, then once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (all but the tests that drive the real window and the Debian package),
# and the capture tests and the capture program's threads a third time under
# ThreadSanitizer (building only what they need).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure)

bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DZIVO_SANITIZE=ON -DZIVO_BENCH=OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-asan && ctest --output-on-failure -LE 'gui|package')

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIVO_TSAN=ON -DZIVO_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" --target test_capture test_capture_threads
# A report fails the test (exit code 66).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
(cd build-tsan && ctest --output-on-failure -R '^capture(_threads)?$')

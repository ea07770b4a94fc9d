#!/usr/bin/env bash
# Builds the native unit tests, and only what they need, with AddressSanitizer
# and UndefinedBehaviorSanitizer into build/sanitized (after the set-up script,
# which scripts/build.sh has run).
set -euo pipefail
cd "$(dirname "$0")/.."
# Unoptimised with line tables only: it compiles in half the time of -O1 -g,
# and the reports still name file and line.
cmake -S . -B build/sanitized -G Ninja -DCMAKE_BUILD_TYPE=Sanitized \
  -DCMAKE_C_FLAGS_SANITIZED="-O0 -g1" -DCMAKE_CXX_FLAGS_SANITIZED="-O0 -g1" \
  -DCORVANE_SANITIZERS=address,undefined -DCORVANE_BUILD_BENCH=OFF >/dev/null
# CORVANE_BUILD_JOBS caps the compile jobs on a shared machine.
cmake --build build/sanitized --target unit_tests --parallel "${CORVANE_BUILD_JOBS:-$(nproc)}"

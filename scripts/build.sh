#!/usr/bin/env bash
# Configures and builds everything into build/ (after the set-up script).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WARNINGS_AS_ERRORS=ON >/dev/null
# CORVANE_BUILD_JOBS caps the compile jobs on a shared machine.
cmake --build build --parallel "${CORVANE_BUILD_JOBS:-$(nproc)}"

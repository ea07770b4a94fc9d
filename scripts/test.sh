#!/usr/bin/env bash
# Builds Corvane and runs every test headless: unit, front-end and end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"

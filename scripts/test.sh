#!/usr/bin/env bash
# Builds Corvane and runs every test headless: unit, front-end, end-to-end and
# the source checks; then the native unit tests again, built with sanitizers.
# Arguments go to both ctest runs (for instance -R Name).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/build_sanitized.sh
failed=0
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@" || failed=1
ctest --test-dir build/sanitized --output-on-failure --parallel "$(nproc)" "$@" || failed=1
exit "$failed"

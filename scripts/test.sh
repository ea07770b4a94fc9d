#!/usr/bin/env bash
# Builds Corvane and runs every test headless: unit, front-end, end-to-end and
# the source checks; then the native unit tests again, built with sanitizers.
# Arguments go to both ctest runs (for instance -R Name).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

# The end-to-end tests mostly wait on X and the program, so the sanitized tree
# is built meanwhile, at the lowest priority so that it only takes what the
# tests leave idle; its tests follow as soon as it is built. Its output is
# shown after the plain run's, so that the two do not interleave.
sanitized_log=$(mktemp)
set -m # its own process group, so that an interrupted run stops it too
(
  nice -n 19 bash scripts/build_sanitized.sh
  ctest --test-dir build/sanitized --output-on-failure --parallel "$(nproc)" "$@"
) >"$sanitized_log" 2>&1 &
sanitized=$!
set +m
trap 'kill -- -"$sanitized" 2>/dev/null || true; rm -f "$sanitized_log"' EXIT

failed=0
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@" || failed=1
wait "$sanitized" || failed=1
cat "$sanitized_log"
exit "$failed"

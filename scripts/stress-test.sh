#!/usr/bin/env bash
# Runs the whole test command beside one busy loop per core, as on a
# developer's machine that is still busy with other work; the loops end with
# this script. Arguments go to the test command (and so to ctest).
set -euo pipefail
cd "$(dirname "$0")/.."
loops=()
stop_loops() { ((${#loops[@]})) && kill "${loops[@]}" 2>/dev/null; true; }
trap stop_loops EXIT
for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  loops+=($!)
done
start=$(date +%s)
status=0
bash scripts/test.sh "$@" || status=$?
echo "stress-test: $(($(date +%s) - start)) s beside $(nproc) busy loops, exit $status"
exit "$status"

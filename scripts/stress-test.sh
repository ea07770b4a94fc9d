#!/usr/bin/env bash
# Runs the whole test command beside one busy loop per core, as on a
# developer's machine that is still busy with other work; the loops end with
# this script. Arguments go to the test command (and so to ctest). Prints how
# long the run took and how many tests passed.
set -euo pipefail
cd "$(dirname "$0")/.."
loops=()
stop_loops() { ((${#loops[@]})) && kill "${loops[@]}" 2>/dev/null; true; }
trap stop_loops EXIT
for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  loops+=($!)
done
log=$(mktemp)
start=$(date +%s)
status=0
bash scripts/test.sh "$@" 2>&1 | tee "$log" || status=$?
took=$(($(date +%s) - start))
# ctest's summary: "100% tests passed, 0 tests failed out of 480".
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
rm -f "$log"
if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
  result="$((BASH_REMATCH[2] - BASH_REMATCH[1])) of ${BASH_REMATCH[2]} tests passed"
else
  result="no test summary (the build or ctest stopped early)"
fi
echo "stress-test: ${took} s beside $(nproc) busy loops, ${result}, exit ${status}"
exit "$status"

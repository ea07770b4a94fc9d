#!/usr/bin/env bash
# The end-of-suite check against stand-ins: a process of any name that carries
# the run's tag and outlives the run is reported, and is no longer once it
# has ended; one of another run is never reported.
set -euo pipefail
here=$(dirname "$0")
work=$(mktemp -d)
tag="leftovers-test-$$"
stray= other=
trap 'kill $stray $other 2>/dev/null; rm -rf "$work"' EXIT

check() { env -u CORVANE_TEST_RUN CORVANE_LEFTOVERS_GRACE=0 bash "$here/leftovers.sh" check "$work/stamp" "$tag"; }
fail() { echo "FAIL: $*"; exit 1; }

bash "$here/leftovers.sh" mark "$work/stamp"
out=$(check) || fail "nothing started yet, but: $out"

# A stand-in under a name no list would hold, and one of another run.
cp "$(command -v sleep)" "$work/stray_helper"
CORVANE_TEST_RUN="$tag" "$work/stray_helper" 600 &
stray=$!
CORVANE_TEST_RUN="$tag-other" "$work/stray_helper" 600 &
other=$!

if out=$(check); then fail "a left process went unnoticed: $out"; fi
grep -q "^$stray stray_helper: " <<<"$out" || fail "the report does not name the process: $out"
if grep -q "^$other " <<<"$out"; then fail "another run's process was reported: $out"; fi

kill "$stray"
wait "$stray" 2>/dev/null || true
stray=
out=$(check) || fail "an ended process is still reported: $out"
echo "ok"

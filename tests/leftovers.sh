#!/usr/bin/env bash
# The suite's first and last entries: `mark STAMP` notes when this run began;
# `check STAMP TAG` fails when any process this run started (one whose
# environment carries CORVANE_TEST_RUN=TAG and that began after the mark),
# whatever its name, is still running. Other runs on the same machine carry
# other tags.
set -euo pipefail
mode=$1 stamp=$2

# Clock ticks since boot, the unit of a process's start time in /proc.
now_ticks() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", $1 * hz }' /proc/uptime; }

if [[ $mode == mark ]]; then
  mkdir -p "$(dirname "$stamp")"
  now_ticks >"$stamp"
  exit 0
fi

tag=$3
since=$(cat "$stamp")

leftovers() {
  for dir in /proc/[0-9]*; do
    local pid=${dir#/proc/} stat comm rest
    read -r stat 2>/dev/null <"$dir/stat" || continue
    comm=${stat#*(}; comm=${comm%)*}
    rest=${stat##*) }
    read -r -a fields <<<"$rest"
    [[ ${fields[0]} == Z ]] && continue          # gone, waiting to be reaped
    ((fields[19] >= since)) || continue          # started before this run
    grep -qzxF "CORVANE_TEST_RUN=$tag" "$dir/environ" 2>/dev/null || continue
    echo "$pid $comm: $(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null | cut -c1-160)"
  done
}

# A process that is ending may take a moment on a busy machine: it has
# CORVANE_LEFTOVERS_GRACE seconds (20 unless set) to go.
grace=${CORVANE_LEFTOVERS_GRACE:-20}
SECONDS=0
while :; do
  left=$(leftovers)
  [[ -z $left ]] && { echo "nothing this run started is left"; exit 0; }
  ((SECONDS < grace)) || break
  sleep 0.5
done
echo "still running after the suite:"
echo "$left"
exit 1

#!/usr/bin/env bash
# The suite's first and last entries: `mark STAMP` notes when this run began;
# `check STAMP TAG` fails when a helper process this run started (one whose
# environment carries CORVANE_TEST_RUN=TAG and that began after the mark) is
# still running. Other runs on the same machine carry other tags.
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
watched='^(dbus-daemon|dbus-launch|at-spi-bus-laun|at-spi2-registr|Xvfb|openbox|trayer|xclip|WebKitWebDriver|WebKitWebProces|WebKitNetworkPr|corvane|corvane_paste_ta|corvane_offer_co|x11_test_helper)$'

leftovers() {
  for dir in /proc/[0-9]*; do
    local pid=${dir#/proc/} stat comm rest
    read -r stat 2>/dev/null <"$dir/stat" || continue
    comm=${stat#*(}; comm=${comm%)*}
    [[ $comm =~ $watched ]] || continue
    rest=${stat##*) }
    read -r -a fields <<<"$rest"
    [[ ${fields[0]} == Z ]] && continue          # gone, waiting to be reaped
    ((fields[19] >= since)) || continue          # started before this run
    tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qxF "CORVANE_TEST_RUN=$tag" || continue
    echo "$pid $comm: $(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null | cut -c1-160)"
  done
}

# A process that is ending may take a moment on a busy machine.
SECONDS=0
while :; do
  left=$(leftovers)
  [[ -z $left ]] && { echo "nothing this run started is left"; exit 0; }
  ((SECONDS < 20)) || break
  sleep 0.5
done
echo "still running after the suite:"
echo "$left"
exit 1

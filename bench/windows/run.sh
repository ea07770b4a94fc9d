#!/bin/bash
# Window and paste latencies of the built program on a private desktop
# (Xvfb, openbox): popup shortcut press to popup mapped and focused, and
# paste-next press to the text in another program's field.
#   bench/windows/run.sh [build-dir] [rounds]
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-20}
program=$build/src/corvane
root=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
start() { "$@" & pids+=($!); }

exec 3>"$root/display"
start Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset
for _ in $(seq 50); do [[ -s $root/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$root/display") HOME=$root XDG_DATA_HOME=$root/data \
  XDG_CONFIG_HOME=$root/config XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$root/run NO_AT_BRIDGE=1
mkdir -p "$root/data" "$root/config" "$root/cache" "$root/run"
chmod 700 "$root/run"
start openbox
sleep 1

# A first run creates the store; the queue is switched on for the second.
"$program" 2>/dev/null & first=$!
sleep 4
kill $first; wait $first 2>/dev/null || true
sqlite3 "$root/data/com.corvane.app/corvane.db" \
  "UPDATE settings SET value = 'true' WHERE key = 'universal_paste'"
start "$program"
sleep 4

"$build/bench/windows/popup_latency" "$rounds"

start "$build/src/corvane_paste_target" >"$root/target"
sleep 1.5
xdotool search --name '^Paste target$' windowactivate --sync
deltas=()
for i in $(seq "$rounds"); do
  printf 'queued %s' "$i" | xclip -selection clipboard -i
  sleep 0.6
  before=$(grep -c '^text ' "$root/target" || true)
  pressed=$(date +%s%3N)
  xdotool key ctrl+shift+v
  for _ in $(seq 100); do
    (($(grep -c '^text ' "$root/target" || true) > before)) && break
    sleep 0.01
  done
  arrived=$(grep '^text ' "$root/target" | tail -1 | cut -d' ' -f2)
  deltas+=($((arrived - pressed)))
  # Empty the field for the next round.
  xdotool key ctrl+a BackSpace
  sleep 0.4
done
printf '%s\n' "${deltas[@]}" | sort -n | awk -v n="$rounds" \
  '{ v[NR] = $1 } END { printf "paste-next press to text in the field: median %d ms, min %d, max %d (%d rounds)\n", v[int((NR + 1) / 2)], v[1], v[NR], n }'

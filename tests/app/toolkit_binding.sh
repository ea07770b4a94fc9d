#!/usr/bin/env bash
# The program starts without its toolkit libraries and loads them itself:
#   toolkit_binding.sh <program> <library>...
# Checks that the program does not list them as needed, is not bound at once
# (-z now would bind the calls into them before they are loaded), and refers
# to their symbols only through calls bound lazily: any other reference is
# bound before main and would stop the start.
set -euo pipefail
program=$1
shift
fail=0

dynamic=$(readelf -dW "$program")
for lib in "$@"; do
  if grep -q "(NEEDED).*\[$lib\]" <<<"$dynamic"; then
    echo "the program lists $lib as needed"
    fail=1
  fi
done
if grep -qE '\(BIND_NOW\)|\(FLAGS(_1)?\).* NOW' <<<"$dynamic"; then
  echo "the program is bound at once (-z now)"
  fail=1
fi

declare -A toolkit
for lib in "$@"; do
  file=$(ldconfig -p | awk -v l="$lib" '$1 == l && !found { print $NF; found = 1 }')
  [[ -n $file ]] || { echo "$lib is not installed"; exit 1; }
  while read -r sym; do toolkit[${sym%%@*}]=1; done < <(nm -D --defined-only "$file" | awk '{ print $3 }')
done
calls=0
while read -r type sym; do
  sym=${sym%%@*}
  [[ -n ${toolkit[$sym]:-} ]] || continue
  if [[ $type == R_X86_64_JUMP_SLOT ]]; then
    calls=$((calls + 1))
  else
    echo "the program refers to the toolkit's $sym by address ($type)"
    fail=1
  fi
done < <(readelf -rW "$program" | awk 'NF >= 5 && $3 ~ /^R_/ { print $3, $5 }')
if ((calls == 0)); then
  echo "no lazily bound calls into the toolkit found: the check reads nothing"
  fail=1
fi
exit $fail

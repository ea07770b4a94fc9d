#!/usr/bin/env bash
# The commit-msg hook and the history check against a scratch repository: a
# table of messages the hook takes or refuses, then the check over a history
# with a merge, a shallow clone and a clone without the starting commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.com
export GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.com
export GIT_CONFIG_NOSYSTEM=1 HOME="$work"
git init -q -b main "$work/repo"
cd "$work/repo"
git config core.hooksPath "$root/.githooks"

long72=$(printf 'x%.0s' {1..72})
long73=$(printf 'x%.0s' {1..73})
wide72=$(printf 'é%.0s' {1..72})
# expected|message (\n for a new line), written through the editor as a person
# would, so git's comment lines are in the file the hook reads.
cases=(
  "take|Add the thing\n\nWhy it is needed."
  "take|$long72\n\nBody."
  "take|$wide72\n\nCharacters count, not bytes."
  "take|\n\nLeading blank lines go\n\nBody."
  "take|Subject\n\nBody\n# a comment line git drops"
  "take|Subject\n\nBody\n# ------------------------ >8 ------------------------\ndiff --git a/x b/x"
  "refuse|$long73\n\nBody."
  "refuse|Subject only"
  "refuse|Subject\nBody straight after the subject"
  "refuse|Subject\n\n# only a comment where the body should be"
  "refuse|# ------------------------ >8 ------------------------\nSubject\n\nBody"
)
n=0
for row in "${cases[@]}"; do
  expected=${row%%|*}
  printf "${row#*|}\n" >"$work/message"
  printf "#\n# Please enter the commit message for your changes.\n" >>"$work/message"
  echo "$n" >"file$n"
  git add "file$n"
  if GIT_EDITOR="cp $work/message" git commit -q >/dev/null 2>&1; then got=take; else got=refuse; fi
  [[ $got == "$expected" ]] || fail "the hook should $expected case $n: ${row#*|}"
  n=$((n + 1))
done
git reset -q --hard

check() { python3 "$root/scripts/commit_message.py" history "$@"; }
start=$(git rev-parse HEAD)
check "$start" >/dev/null || fail "no commit after the start, yet the check fails"

git switch -q -c side
echo side >side && git add side && git commit -q -m "Side change" -m "Body."
git switch -q main
echo main >main && git add main && git commit -q -m "Main change" -m "Body."
git merge -q --no-edit --no-verify side >/dev/null
if out=$(check "$start"); then fail "a merge without a body passed"; fi
grep -q "Merge branch 'side'" <<<"$out" || fail "the report does not name the merge: $out"
git reset -q --hard HEAD^
git merge -q --no-ff -m "Merge the side change" -m "Body." side >/dev/null
out=$(check "$start") || fail "good commits and a good merge failed: $out"
git commit -q --allow-empty --no-verify -m "$long73" -m "Body."
if check "$start" >/dev/null; then fail "a long subject passed"; fi

set +e
# Deep enough to hold the start, yet its history is cut short.
git clone -q --depth 6 "file://$work/repo" "$work/shallow"
git -C "$work/shallow" cat-file -e "$start^{commit}" || fail "the shallow clone lacks the start"
(cd "$work/shallow" && check "$start" >/dev/null)
[[ $? == 77 ]] || fail "a shallow clone was not skipped"
check 0123456789abcdef0123456789abcdef01234567 >/dev/null
[[ $? == 77 ]] || fail "a clone without the start was not skipped"
set -e
echo "ok"

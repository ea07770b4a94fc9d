#!/usr/bin/env python3
"""Checks commit messages: a subject of at most 72 characters, a blank line,
then a body.

  commit_message.py file <path>     one message, as the commit-msg hook gets it
  commit_message.py history <start> every commit after <start> up to HEAD,
                                    merges too; exits 77 (skipped) when the
                                    clone is shallow or lacks <start>
"""
import subprocess
import sys

MAX_SUBJECT = 72
SKIPPED = 77
SCISSORS = "------------------------ >8 ------------------------"


def problems(message, comment_char=None):
    """What is wrong with a message; empty when it is fine. With comment_char,
    the message is first cleaned up as git does before it stores it."""
    lines = message.splitlines()
    if comment_char:
        kept = []
        for line in lines:
            if line.startswith(comment_char):
                if line[len(comment_char):].strip() == SCISSORS:
                    break
                continue
            kept.append(line)
        lines = kept
    lines = [line.rstrip() for line in lines]
    while lines and not lines[0]:
        lines.pop(0)
    if not lines:
        return ["the message is empty"]
    found = []
    subject = lines[0]
    if len(subject) > MAX_SUBJECT:
        found.append(f"the subject has {len(subject)} characters (at most {MAX_SUBJECT})")
    if len(lines) < 2 or lines[1]:
        found.append("the subject is not followed by a blank line and a body")
    elif not any(lines[2:]):
        found.append("the body is missing")
    return found


def git(*args):
    return subprocess.run(["git", *args], capture_output=True, text=True)


def check_file(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        message = f.read()
    # The hook sees the message before git drops its comment lines.
    comment = git("config", "core.commentChar").stdout.strip() or "#"
    if comment == "auto":
        comment = "#"
    found = problems(message, comment)
    for problem in found:
        print(f"commit-msg: {problem}", file=sys.stderr)
    if found:
        print(f"commit-msg: write a subject of at most {MAX_SUBJECT} characters, "
              "a blank line, then a body saying what and why", file=sys.stderr)
    return 1 if found else 0


def check_history(start):
    if git("rev-parse", "--is-shallow-repository").stdout.strip() != "false":
        print("skipped: not a full git clone")
        return SKIPPED
    if git("cat-file", "-e", f"{start}^{{commit}}").returncode != 0:
        print(f"skipped: the clone has no commit {start}")
        return SKIPPED
    log = git("log", "--format=%H%x00%B%x00", f"{start}..HEAD")
    if log.returncode != 0:
        print(log.stderr, file=sys.stderr)
        return 1
    fields = log.stdout.split("\0")
    bad = 0
    for commit, message in zip(fields[0::2], fields[1::2]):
        commit = commit.strip()
        for problem in problems(message):
            print(f"{commit[:12]}: {problem}: {message.strip().splitlines()[0][:80]}")
            bad += 1
    return 1 if bad else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "file":
        return check_file(argv[2])
    if len(argv) == 3 and argv[1] == "history":
        return check_history(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env bash
# Fails when a native source file (C++ or C, under src/, tests/, bench/ or
# tools/) differs from what clang-format makes of it with the repository's
# .clang-format. Usage: cpp_format.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
clang_format=$1
cd "$2"

mapfile -d '' files < <(find src tests bench tools -name node_modules -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
((${#files[@]} > 0)) || { echo "no source files found under $PWD"; exit 1; }

if report=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1); then
  echo "${#files[@]} files formatted as .clang-format asks"
  exit 0
fi
echo "$report" | head -n 60
unclean=$(echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
echo "$(echo "$unclean" | wc -l) of ${#files[@]} files need formatting:" \
  "clang-format -i $(echo $unclean)"
exit 1

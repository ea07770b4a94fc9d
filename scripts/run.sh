#!/usr/bin/env bash
# Builds Corvane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [[ -x build/src/corvane ]]; then
  exec build/src/corvane "$@"
fi
echo "Corvane was built, but this version has no program to start yet: only its libraries and tests exist."

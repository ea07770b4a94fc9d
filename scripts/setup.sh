#!/usr/bin/env bash
# Installs what building and testing Corvane needs on Debian 12; installs nothing when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config clang-format
  libwebkit2gtk-4.1-dev libxfixes-dev libxtst-dev libgl1-mesa-dri
  libcurl4-openssl-dev libsodium-dev nlohmann-json3-dev libasio-dev
  libspng-dev libdeflate-dev libstb-dev libbrotli-dev libutf8proc-dev zlib1g-dev libzip-dev patchelf
  libgtest-dev libgmock-dev libbenchmark-dev
  nodejs npm
  # run: the stickers' emoji faces
  fonts-noto-color-emoji
  # tests
  webkit2gtk-driver xvfb xauth xdotool xclip x11-utils x11-xserver-utils x11-xkb-utils xkb-data
  imagemagick openbox xcompmgr trayer dbus dbus-x11 minisign openssl zip unzip sqlite3
  desktop-file-utils
  python3
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node comes with the machine on some hosts; do not fight it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [[ $(id -u) -eq 0 ]] || SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Front end and end-to-end test packages.
for dir in ui tests/e2e; do
  if [[ -f $dir/package.json ]]; then
    if [[ ! -d $dir/node_modules ]] || [[ $dir/package-lock.json -nt $dir/node_modules/.package-lock.json ]]; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
  fi
done

# The repository's own hooks (the commit-message check), unless the clone
# already names a hooks folder of its own.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  hooks=$(git config core.hooksPath || true)
  if [[ -z $hooks ]]; then git config core.hooksPath .githooks; fi
fi

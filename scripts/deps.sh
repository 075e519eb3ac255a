#!/usr/bin/env bash
# Checks the build dependencies and installs the missing ones. On Debian and Ubuntu it
# uses apt-get (as root, or through sudo); elsewhere it prints what to install.
set -euo pipefail

packages=(cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev libansilove-dev libpng-dev tmux strace clang libclang-rt-dev)

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
  done
else
  echo "deps.sh: this is not a Debian system; please install: ${packages[*]}" >&2
  exit 0
fi

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "deps.sh: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "deps.sh: not root and no sudo; please install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

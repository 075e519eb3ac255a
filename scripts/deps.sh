#!/usr/bin/env bash
# Checks the packages that a purpose needs and installs the missing ones:
#   bash scripts/deps.sh PURPOSE...    (run, test, bench, fuzz, package, docs; run by default)
# `run` is what building and running the programs needs; every other purpose adds its
# own to it. On Debian and Ubuntu it uses apt-get (as root, or through sudo); elsewhere
# it prints what to install. `--list` prints the packages of the purposes and stops.
set -euo pipefail

declare -A needs=(
  # The compiler and build tools, ncursesw, and the picture library of the viewer.
  [run]="cmake make g++ pkg-config libncurses-dev libansilove-dev"
  # GoogleTest, tmux for the terminal and end-to-end tests, libpng to read the viewer's
  # pictures back, mandoc to lint the manual pages and man-db to render them (man -l),
  # dpkg-dev and file for the package test; tidy, chromium and the PC font of fonts-pc to
  # check the viewer's web page; ansilove to read the screens' SAUCE records back.
  [test]="libgtest-dev libgmock-dev tmux libpng-dev mandoc man-db dpkg-dev file tidy chromium fonts-pc ansilove"
  # Google Benchmark, tmux for the idle benchmark, strace for the file-call counts.
  [bench]="libbenchmark-dev tmux strace"
  # clang and its sanitizer and libFuzzer runtimes.
  [fuzz]="clang libclang-rt-dev"
  # dpkg-shlibdeps and what it calls, for the packages' dependencies.
  [package]="dpkg-dev file"
  # docs/make_pictures.sh: tmux for the captures, python3 and the VGA fonts of the
  # console to draw them, chromium and the PC font of fonts-pc for the web page.
  [docs]="tmux python3 console-setup-linux chromium fonts-pc"
)

list=false
purposes=()
for word in "$@"; do
  case $word in
    --list) list=true ;;
    run | test | bench | fuzz | package | docs) purposes+=("$word") ;;
    *)
      echo "deps.sh: unknown purpose '$word' (run, test, bench, fuzz, package, docs)" >&2
      exit 1
      ;;
  esac
done
[[ ${#purposes[@]} -eq 0 ]] && purposes=(run)

packages=(${needs[run]})
for purpose in "${purposes[@]}"; do
  for p in ${needs[$purpose]}; do
    [[ " ${packages[*]} " == *" $p "* ]] || packages+=("$p")
  done
done
if $list; then
  echo "${packages[*]}"
  exit 0
fi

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

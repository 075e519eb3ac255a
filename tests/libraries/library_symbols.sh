#!/usr/bin/env bash
# Each library of the tree gets every symbol of ours it refers to from what it links:
#   bash library_symbols.sh NAME=FILE|FILE... -- CHECK...
# Each NAME=FILE|FILE... gives a library (or a back end's objects) its files; each CHECK is
# "LIB:DEP,DEP,...": every kelva:: symbol that LIB's files leave undefined must be
# defined in LIB or in one of the DEPs.
set -euo pipefail
command -v nm >/dev/null || { echo "library_symbols: skipped, nm is missing"; exit 77; }

declare -A files
while [[ $# -gt 0 && $1 != -- ]]; do
  files[${1%%=*}]=${1#*=}
  shift
done
shift

symbols() { # defined|undefined, names
  local kind=$1 name f
  shift
  for name in "$@"; do
    IFS='|' read -r -a list <<<"${files[$name]}"
    for f in "${list[@]}"; do
      if [[ $kind == defined ]]; then
        nm -C --defined-only "$f" 2>/dev/null | awk '$2 ~ /^[TDBRVWu]$/ {$1 = ""; $2 = ""; print substr($0, 3)}'
      else
        nm -C --undefined-only "$f" 2>/dev/null | sed 's/^ *U //'
      fi
    done
  done | grep '^kelva::' | sort -u
}

failed=0
for check in "$@"; do
  lib=${check%%:*}
  IFS=',' read -r -a deps <<<"${check#*:}"
  missing=$(comm -23 <(symbols undefined "$lib") <(symbols defined "$lib" "${deps[@]}"))
  if [[ -n $missing ]]; then
    echo "FAIL: $lib (with ${deps[*]}) does not get:" >&2
    sed 's/^/  /' <<<"$missing" >&2
    failed=1
  fi
done
[[ $failed -eq 0 ]] && echo "library_symbols: ok ($# libraries)"
exit $failed

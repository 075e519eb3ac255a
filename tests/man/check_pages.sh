#!/usr/bin/env bash
# The manual pages: each is lint-clean (mandoc -Tlint, or groff's warnings where there is
# no mandoc), renders through man -l, has the sections a reader looks for, and names
# every option that its program's --help lists.
#
# Usage: bash check_pages.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
pages=$(cd "${2:?source folder}" && pwd)/docs/man
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
if ! command -v mandoc >/dev/null && ! command -v groff >/dev/null; then
  echo "FAIL: neither mandoc nor groff is installed to check the manual pages (Debian: mandoc)" >&2
  exit 1
fi

render() { # page
  if command -v man >/dev/null && command -v groff >/dev/null; then
    MANWIDTH=80 MANPAGER=cat PAGER=cat man -l "$1" 2>&1
  else
    mandoc -Tutf8 "$1" 2>&1 | sed 's/.\x08//g'
  fi
}

for page in kelvarine.1 kelvarineconfig.1 kelvarineview.1 kelvarine.5; do
  path=$pages/$page
  [[ -f $path ]] || { fail "$page is missing"; continue; }

  if command -v mandoc >/dev/null; then
    if ! out=$(mandoc -Tlint -Wall "$path" 2>&1) || [[ -n $out ]]; then
      fail "$page: mandoc -Tlint: $out"
    fi
  else
    out=$(groff -ww -z -t -man "$path" 2>&1) || fail "$page: groff failed"
    [[ -z $out ]] || fail "$page: groff -ww: $out"
  fi

  text=$(render "$path") || fail "$page: man -l failed"
  sections=(NAME SYNOPSIS DESCRIPTION FILES EXAMPLES "SEE ALSO")
  [[ $page == *.1 ]] && sections+=(OPTIONS "EXIT STATUS" ENVIRONMENT)
  for section in "${sections[@]}"; do
    grep -qx "$section" <<<"$text" || fail "$page: no section $section"
  done

  # Every option of the program's own help is in its page.
  if [[ $page == *.1 ]]; then
    program=${page%.1}
    help=$("$bin/$program" --help) || fail "$program --help failed"
    for option in $(grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' <<<"$help" | tr -d ' ,' | sort -u); do
      grep -qE -- "(^|[^-A-Za-z])$option([^-A-Za-z]|\$)" <<<"$text" ||
        fail "$page: does not mention $option, which $program --help lists"
    done
  fi
done

# Each program's help points to its page.
for program in kelvarine kelvarineconfig kelvarineview; do
  "$bin/$program" --help | grep -q "man $program" || fail "$program --help does not name its manual"
done

((failed == 0)) && echo "man pages: all lint-clean, rendered and complete"
exit $failed

#!/usr/bin/env bash
# The generator when its screen files cannot be written to the end: a file-size limit
# that stops a write part-way, at several points of the pages and with each end mode, and
# screen files on a full device. Each time the run ends with "Runtime error 101 at X."
# and exit code 101 and without "Ready !!"; the data files are untouched; what is in the
# screen files is the start of what a complete run writes, the plain-text file holding
# whole pages only; and the terminal it ran on is fit for the next command.
#
# Usage: bash fault_generator.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
source "$src/tests/e2e/lib/tmux_session.sh"
source "$src/tests/e2e/lib/faults.sh"

# Fifty pages with every field at its full length.
news_file() {
  local p k
  for ((p = 1; p <= 50; p++)); do
    crlf_lines $((p % 15 + 1)) "$(printf '%-12s' "22.12.$p")" 14 "$(printf 'Subject %-22s' "$p")"
    for ((k = 1; k <= 10; k++)); do
      crlf_lines $(((p + k) % 15 + 1)) "$(printf 'Page %-3s body line %-2s %46s' "$p" "$k" '' | tr ' ' '.')"
    done
  done
}
news_file >"$work/Kelva.txt"

# Offsets at which a page starts in a plain-text screen file, and its size.
page_bounds() { # file
  LC_ALL=C grep -obaP '\x05\xda\[Kelvarine' "$1" | cut -d: -f1
  stat -c %s "$1"
}

# A scratch folder with the data files for end mode $1 and the reference screens of a
# complete run.
prepare() { # end mode, folder
  mkdir -p "$2"
  crlf_lines "$1" news.ans news.asc >"$2/kelva.cfg"
  cp "$work/Kelva.txt" "$2/Kelva.txt"
  (cd "$2" && "$bin/kelvarine" >/dev/null 2>&1) || fail "the complete run in $2 failed"
  mv "$2/news.ans" "$2/full.ans"
  mv "$2/news.asc" "$2/full.asc"
  cp "$2/kelva.cfg" "$2/kelva.cfg.before"
}

expect_prefix() { # file, complete file, what
  local size
  size=$(stat -c %s "$1")
  cmp -s -n "$size" "$1" "$2" || fail "$3: $(basename "$1") is not the start of a complete run's"
}

expect_data_untouched() { # folder, what
  cmp -s "$1/kelva.cfg" "$1/kelva.cfg.before" || fail "$2: kelva.cfg changed"
  cmp -s "$1/Kelva.txt" "$work/Kelva.txt" || fail "$2: Kelva.txt changed"
}

expect_whole_pages() { # plain file, complete plain file, what
  local size
  size=$(stat -c %s "$1")
  [[ $size -eq 0 ]] || page_bounds "$2" | grep -x "$size" >/dev/null ||
    fail "$3: the plain-text file ends inside a page (at byte $size)"
}

# --- A file-size limit reached part-way through the pages.
cases=0
for mode in R W X; do
  dir="$work/limit-$mode"
  prepare "$mode" "$dir"
  full=$(stat -c %s "$dir/full.ans")
  for kib in 1 3 17 40 64 65 97; do
    ((kib * 1024 < full)) || continue
    what="end mode $mode, limit $kib KiB"
    rm -f "$dir/news.ans" "$dir/news.asc"
    code=0
    (cd "$dir" && ulimit -f "$kib" && exec "$bin/kelvarine") \
      >/dev/null 2>"$dir/err" || code=$?
    [[ $code -eq 101 ]] || fail "$what: exit code $code, not 101: $(cat "$dir/err")"
    grep -qE '^Runtime error 101 at [^ ].*news\.ans\.$' "$dir/err" ||
      fail "$what: no 'Runtime error 101 at ... news.ans.' line: $(tail -2 "$dir/err")"
    ! grep -q 'Ready !!' "$dir/err" || fail "$what: 'Ready !!' after a failed write"
    expect_data_untouched "$dir" "$what"
    [[ $(stat -c %s "$dir/news.ans") -eq $((kib * 1024)) ]] ||
      fail "$what: the ANSI file does not reach the limit"
    expect_prefix "$dir/news.ans" "$dir/full.ans" "$what"
    expect_prefix "$dir/news.asc" "$dir/full.asc" "$what"
    expect_whole_pages "$dir/news.asc" "$dir/full.asc" "$what"
    cases=$((cases + 1))
  done
done

# --- Screen files on a full device: the ANSI file, then the plain-text one.
full_device() { # folder, ANSI path, plain-text path, what
  crlf_lines R "$2" "$3" >"$1/kelva.cfg"
  cp "$1/kelva.cfg" "$1/kelva.cfg.before"
  rm -f "$1/news.ans" "$1/news.asc"
  local code=0
  (cd "$1" && "$bin/kelvarine") >/dev/null 2>"$1/err" || code=$?
  [[ $code -eq 101 ]] || fail "$4: exit code $code, not 101"
  grep -qE '^Runtime error 101 at [^ ].*/dev/full\.$' "$1/err" ||
    fail "$4: no run-error line naming it: $(tail -1 "$1/err")"
  expect_data_untouched "$1" "$4"
}
dir="$work/full-device"
prepare R "$dir"
full_device "$dir" /dev/full news.asc "ANSI file on /dev/full"
[[ ! -s $dir/news.asc ]] || fail "ANSI file on /dev/full: the plain-text file got a page"
full_device "$dir" news.ans /dev/full "plain-text file on /dev/full"
expect_prefix "$dir/news.ans" "$dir/full.ans" "plain-text file on /dev/full"
cases=$((cases + 2))

# --- On a terminal: the message on a line of its own, the shell's prompt back in the
# terminal's own colours, and the terminal settings as before.
dir="$work/terminal"
prepare W "$dir"
start_shell "$dir"
run_in_shell "$(limited 20 "$bin/kelvarine")"
[[ $ended_code -eq 101 ]] || fail "on a terminal: exit code $ended_code, not 101"
expect_run_error 101 "on a terminal"
expect_terminal_usable "on a terminal"
# Only resets may stand from the message on: anything else is a colour left behind.
tm capture-pane -p -e -t kelva | sed -n '/Runtime error 101/,$p' |
  sed -e 's/\x1b\[\(0\|39\|49\|39;49\)\?m//g' | grep $'\x1b' >/dev/null &&
  fail "on a terminal: colours are still set after the run error"
cases=$((cases + 1))

echo "fault_generator: $cases failed runs, each reported and leaving whole data files"

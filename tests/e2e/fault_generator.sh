#!/usr/bin/env bash
# The generator when its screen files cannot be written to the end: a file-size limit
# that stops a write part-way, at every page and with each end mode, screen files on a
# full device, and SIGKILL at random moments of a run. A failed run ends with
# "Runtime error 101 at X." and exit code 101 and without "Ready !!"; the data files are
# untouched; the screen files are those of the run before, whole, and no temporary file
# stays behind. A killed run leaves each screen file old or new, whole, and the next run
# removes what it left. And the terminal it ran on is fit for the next command.
#
# Usage: bash fault_generator.sh BIN_DIR SOURCE_DIR [KILL_ROUNDS]
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
kill_rounds=${3:-${FAULT_KILL_ROUNDS:-12}}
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

# A scratch folder with the data files for end mode $1, the reference screens of a
# complete run (full.*), and screens of an earlier run (old.*) that a failed run must
# leave as they are.
prepare() { # end mode, folder
  mkdir -p "$2"
  crlf_lines "$1" news.ans news.asc >"$2/kelva.cfg"
  cp "$work/Kelva.txt" "$2/Kelva.txt"
  (cd "$2" && "$bin/kelvarine" >/dev/null 2>&1) || fail "the complete run in $2 failed"
  mv "$2/news.ans" "$2/full.ans"
  mv "$2/news.asc" "$2/full.asc"
  printf 'the ANSI screens of an earlier run\r\n' >"$2/old.ans"
  printf 'the plain screens of an earlier run\r\n' >"$2/old.asc"
  cp "$2/kelva.cfg" "$2/kelva.cfg.before"
}

put_old_screens() { # folder
  cp "$1/old.ans" "$1/news.ans"
  cp "$1/old.asc" "$1/news.asc"
}

expect_file() { # file, expected contents file, what
  cmp -s "$1" "$2" || fail "$3: $(basename "$1") is not $(basename "$2")"
}

expect_data_untouched() { # folder, what
  cmp -s "$1/kelva.cfg" "$1/kelva.cfg.before" || fail "$2: kelva.cfg changed"
  cmp -s "$1/Kelva.txt" "$work/Kelva.txt" || fail "$2: Kelva.txt changed"
}

# The temporary files of the screen files' safe replacement.
leftovers() { # folder
  find "$1" -maxdepth 1 -name '.*.kelva-new-??????' | wc -l
}

# Offsets at which a page starts in a complete ANSI screen file, and its size: the
# sizes a file-size limit cuts the run at, one page after another.
page_starts() { # file
  LC_ALL=C grep -obaP '\x1b\[\?7h' "$1" | cut -d: -f1
}

# --- A file-size limit reached part-way, in the middle of every page in turn.
cases=0
for mode in R W X; do
  dir="$work/limit-$mode"
  prepare "$mode" "$dir"
  full=$(stat -c %s "$dir/full.ans")
  for start in $(page_starts "$dir/full.ans"); do
    kib=$(((start + 3000) / 1024 + 1))
    ((kib * 1024 < full)) || continue
    what="end mode $mode, limit $kib KiB"
    put_old_screens "$dir"
    code=0
    (cd "$dir" && ulimit -f "$kib" && exec "$bin/kelvarine") \
      >/dev/null 2>"$dir/err" || code=$?
    [[ $code -eq 101 ]] || fail "$what: exit code $code, not 101: $(cat "$dir/err")"
    grep -qE '^Runtime error 101 at [^ ].*news\.ans\.$' "$dir/err" ||
      fail "$what: no 'Runtime error 101 at ... news.ans.' line: $(tail -2 "$dir/err")"
    ! grep -q 'Ready !!' "$dir/err" || fail "$what: 'Ready !!' after a failed write"
    expect_data_untouched "$dir" "$what"
    expect_file "$dir/news.ans" "$dir/old.ans" "$what"
    expect_file "$dir/news.asc" "$dir/old.asc" "$what"
    [[ $(leftovers "$dir") -eq 0 ]] || fail "$what: a temporary file stayed behind"
    cases=$((cases + 1))
  done
done

# --- Screen files on a full device (written in place, as devices are): the ANSI file,
# then the plain-text one. The other file, a regular one, keeps what it held.
full_device() { # folder, ANSI path, plain-text path, what
  crlf_lines R "$2" "$3" >"$1/kelva.cfg"
  cp "$1/kelva.cfg" "$1/kelva.cfg.before"
  put_old_screens "$1"
  local code=0
  (cd "$1" && "$bin/kelvarine") >/dev/null 2>"$1/err" || code=$?
  [[ $code -eq 101 ]] || fail "$4: exit code $code, not 101"
  grep -qE '^Runtime error 101 at [^ ].*/dev/full\.$' "$1/err" ||
    fail "$4: no run-error line naming it: $(tail -1 "$1/err")"
  expect_data_untouched "$1" "$4"
  [[ $(leftovers "$1") -eq 0 ]] || fail "$4: a temporary file stayed behind"
}
dir="$work/full-device"
prepare R "$dir"
full_device "$dir" /dev/full news.asc "ANSI file on /dev/full"
expect_file "$dir/news.asc" "$dir/old.asc" "ANSI file on /dev/full"
full_device "$dir" news.ans /dev/full "plain-text file on /dev/full"
expect_file "$dir/news.ans" "$dir/old.ans" "plain-text file on /dev/full"
cases=$((cases + 2))

# --- SIGKILL at random moments of a run, before its closing pause of 100 ms: each screen
# file is the old one or the new one, whole (a kill between the two renames may leave one
# of each), and the next run removes the temporary files a kill left.
dir="$work/kill"
prepare W "$dir"
start_ns=$(date +%s%N)
(cd "$dir" && "$bin/kelvarine" >/dev/null 2>&1)
run_ms=$((($(date +%s%N) - start_ns) / 1000000))
# The time of the writing itself, in microseconds, and a little beyond.
work_us=$(((run_ms > 100 ? run_ms - 100 : 0) * 1250 + 3000))
old=0 new=0 mixed=0 stale=0
for ((round = 1; round <= kill_rounds; round++)); do
  put_old_screens "$dir"
  delay=$(((RANDOM * 32768 + RANDOM) % work_us))
  (cd "$dir" && exec "$bin/kelvarine") >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  states=
  for ext in ans asc; do
    if cmp -s "$dir/news.$ext" "$dir/full.$ext"; then
      states+=n
    else
      expect_file "$dir/news.$ext" "$dir/old.$ext" "killed $delay us into a run"
      states+=o
    fi
  done
  case $states in nn) new=$((new + 1)) ;; oo) old=$((old + 1)) ;; *) mixed=$((mixed + 1)) ;; esac
  stale=$((stale + $(leftovers "$dir")))
  expect_data_untouched "$dir" "killed $delay us into a run"
done
(cd "$dir" && "$bin/kelvarine" >/dev/null 2>&1) || fail "the run after the kills failed"
[[ $(leftovers "$dir") -eq 0 ]] || fail "the run after the kills left temporary files"
expect_file "$dir/news.ans" "$dir/full.ans" "the run after the kills"
echo "fault_generator: $kill_rounds kills within $((work_us / 1000)) ms of the start: $old left the old screens, $new the new ones, $mixed one of each; $stale temporary files left, all removed by the next run"
cases=$((cases + kill_rounds))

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

echo "fault_generator: $cases failed runs, each reported and leaving whole data and screen files"

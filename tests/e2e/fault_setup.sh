#!/usr/bin/env bash
# The setup program when a save cannot be finished, on a real terminal under tmux:
#  - a file-size limit that stops the configuration save part-way;
#  - a file-size limit that stops the first copy of the news rewrite (into KELVA1.TXT);
#  - a full file system that stops the second copy (back into Kelva.txt);
#  - SIGKILL at random moments around the configuration save and the news save;
#  - kelva.cfg as a link to /dev/zero and as a FIFO, refused at once with error 5;
#  - SIGTERM, SIGHUP and SIGINT while the program reads a sparse 20 GB Kelva.txt of NUL
#    bytes (one endless line), each ending it within a second.
# Every time kelva.cfg and Kelva.txt hold either their old or their new contents, whole;
# a failed write ends the program with "Runtime error 101 at X." and exit code 101; and
# the terminal is left as the shell had it.
#
# Usage: bash fault_setup.sh BIN_DIR SOURCE_DIR [KILL_ROUNDS]
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
kill_rounds=${3:-${FAULT_KILL_ROUNDS:-8}}
source "$src/tests/e2e/lib/tmux_session.sh"
source "$src/tests/e2e/lib/faults.sh"
source "$src/tests/e2e/lib/setup_menu.sh"
program="$bin/kelvarineconfig"

# --- The data files before the saves.
long() { printf "%${1}s" '' | tr ' ' "$2"; }
# The reserved lines make the file longer than 1 KiB, so that a limit of 1 KiB cuts the
# save in the middle.
crlf_lines R old.ans old.asc 'Old Sysop' 'Old Board' "$(long 250 a)" "$(long 250 b)" \
  "$(long 250 c)" "$(long 250 d)" "$(long 250 e)" >"$work/kelva.cfg.old"

# Ten pages with an empty first date colour (so that typing there changes the page), the
# other fields filled, and $1 more lines after page 10.
news_file() { # extra lines
  local p k
  for ((p = 1; p <= 10; p++)); do
    crlf_lines "$([[ $p -gt 1 ]] && echo 3)" "22.12.2026" 14 "Subject of page $p"
    for ((k = 1; k <= 10; k++)); do crlf_lines 11 "Page $p, body line $k: $(long 40 .)"; done
  done
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "line %07d after the pages, carried along by every save\r\n", i }'
}
news_file 200 >"$work/Kelva.txt.old"
news_file 200000 >"$work/Kelva.txt.big"

# --- Key sessions: each opens a dialog and changes a field; Esc then saves.
start_program() { # command line
  start_in_shell "$1"
  wait_for 'Program Info'
}
config_window='[System Setup]'
edit_config() {
  send Right
  wait_for 'System Setup (Filenames etc)'
  send Enter
  wait_for '[System Setup]'
  send BSpace
  type_text W
  send Enter
}
news_window='[News Message Editor]'
edit_news() {
  send Right Right
  open_news_page 1
  wait_for '[News Message Editor]'
  type_text 12
  send Enter
}
# The window goes from the screen when the program waits for a key again, after the save.
save() { # window title
  send Escape
  wait_for "!$1"
}
quit_program() {
  wait_for 'Program Info'
  send Escape
  wait_for_end
  [[ $ended_code -eq 0 ]] || fail "the program ended with $ended_code after a save"
}

# The folder is emptied rather than made anew: the shell in the terminal may stand in it.
fresh_folder() { # name [data variant]; the old data files in an empty folder
  mkdir -p "$work/$1"
  find "$work/$1" -mindepth 1 -delete
  cp "$work/kelva.cfg.old" "$work/$1/kelva.cfg"
  cp "$work/Kelva.txt.${2:-old}" "$work/$1/Kelva.txt"
}

expect_file() { # file, expected contents file, what
  cmp -s "$1" "$2" || fail "$3: $(basename "$1") is not $(basename "$2")"
}

expect_failed_write() { # what
  wait_for_end
  [[ $ended_code -eq 101 ]] || fail "$1: exit code $ended_code, not 101"
  expect_run_error 101 "$1"
}

# The hidden temporary files of a safe rewrite; one cut short must not stay behind.
leftovers() { # folder
  find "$1" -maxdepth 1 -name '.*.kelva-new-??????' -type f | wc -l
}

# --- The new contents: the same sessions with nothing in the way.
fresh_folder reference
start_shell "$work/reference"
start_program "$program"
edit_config
save "$config_window"
quit_program
start_program "$program"
edit_news
save "$news_window"
quit_program
cp "$work/reference/kelva.cfg" "$work/kelva.cfg.new"
cp "$work/reference/Kelva.txt" "$work/Kelva.txt.new"
cmp -s "$work/kelva.cfg.old" "$work/kelva.cfg.new" && fail "the configuration session changed nothing"
cmp -s "$work/Kelva.txt.old" "$work/Kelva.txt.new" && fail "the news session changed nothing"
expect_terminal_usable "after two complete sessions"

# --- The configuration save cut short by a limit of 1 KiB.
what="configuration save past a 1 KiB limit"
fresh_folder config-limit
start_shell "$work/config-limit"
start_program "$(limited 1 "$program")"
edit_config
send Escape
expect_failed_write "$what"
expect_file "$work/config-limit/kelva.cfg" "$work/kelva.cfg.old" "$what"
[[ $(leftovers "$work/config-limit") -eq 0 ]] || fail "$what: a temporary file stayed behind"
expect_terminal_usable "$what"

# --- The first copy of the news rewrite cut short by a limit of 8 KiB.
what="news rewrite, first copy past an 8 KiB limit"
fresh_folder news-limit
start_shell "$work/news-limit"
start_program "$(limited 8 "$program")"
edit_news
send Escape
expect_failed_write "$what"
expect_file "$work/news-limit/Kelva.txt" "$work/Kelva.txt.old" "$what"
expect_terminal_usable "$what"

# --- The second copy of the news rewrite on a file system that holds the old file and
# the temporary copy, but not a second new copy.
what="news rewrite, second copy on a full file system"
size_kib=$((($(stat -c %s "$work/Kelva.txt.old") + $(stat -c %s "$work/Kelva.txt.new")) / 1024 + 24))
if small_file_system "$work/news-full" "$size_kib"; then
  cp "$work/kelva.cfg.old" "$work/news-full/kelva.cfg"
  cp "$work/Kelva.txt.old" "$work/news-full/Kelva.txt"
  start_shell "$work/news-full"
  start_program "$program"
  edit_news
  send Escape
  expect_failed_write "$what"
  expect_file "$work/news-full/Kelva.txt" "$work/Kelva.txt.old" "$what"
  temp=$(find "$work/news-full" -maxdepth 1 -iname kelva1.txt)
  expect_file "$temp" "$work/Kelva.txt.new" "$what (the temporary copy)"
  [[ $(leftovers "$work/news-full") -eq 0 ]] || fail "$what: a temporary file stayed behind"
  expect_terminal_usable "$what"
else
  echo "fault_setup: no memory file system can be mounted here; the full file system case is left out"
fi

# --- SIGKILL at random moments from the key that saves on. The delays spread over the
# time a whole save took in the reference session, and a little beyond.
kill_during() { # name, data variant, session function, its window, file to check
  local name=$1 variant=$2 session=$3 window=$4 file=$5 round start_ns save_ms delay
  local old=0 new=0 stale=0
  fresh_folder "$name" "$variant"
  start_shell "$work/$name"
  start_program "$program"
  "$session"
  start_ns=$(date +%s%N)
  save "$window"
  save_ms=$((($(date +%s%N) - start_ns) / 1000000))
  send Escape
  wait_for_end
  cp "$work/$name/$file" "$work/$file.$name.new"
  for ((round = 1; round <= kill_rounds; round++)); do
    fresh_folder "$name" "$variant"
    start_program "bash -c 'echo \$\$ > pid; exec \"$program\"'"
    delay=$((RANDOM % (save_ms + save_ms / 4 + 1)))
    "$session"
    send Escape
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL "$(cat "$work/$name/pid")" 2>/dev/null || true
    wait_for_end
    if cmp -s "$work/$name/$file" "$work/$file.$name.new"; then
      new=$((new + 1))
    else
      expect_file "$work/$name/$file" "$work/$file.$variant" "$name, killed $delay ms after the keys"
      old=$((old + 1))
    fi
    stale=$((stale + $(leftovers "$work/$name")))
    expect_terminal_usable "$name, killed $delay ms after the keys"
  done
  echo "fault_setup: $name: $kill_rounds kills within $((save_ms + save_ms / 4)) ms of the Esc that saves: $old left the old file, $new the new one, $stale temporary files stayed behind"
}
kill_during kill-config old edit_config "$config_window" kelva.cfg
kill_during kill-news big edit_news "$news_window" Kelva.txt

# --- A configuration that is no regular file: refused at once with error 5, the terminal
# as the shell had it, and the device or FIFO left as it is.
open_config() {
  send Right
  wait_for 'System Setup (Filenames etc)'
  send Enter
}
for kind in zero fifo; do
  what="kelva.cfg as a ${kind/zero/link to /dev/zero}"
  fresh_folder "special-$kind"
  rm "$work/special-$kind/kelva.cfg"
  if [[ $kind == zero ]]; then ln -s /dev/zero "$work/special-$kind/kelva.cfg"
  else mkfifo "$work/special-$kind/kelva.cfg"; fi
  start_shell "$work/special-$kind"
  start_program "$program"
  open_config
  wait_for_end 3
  [[ $ended_code -eq 5 ]] || fail "$what: exit code $ended_code, not 5"
  expect_run_error 5 "$what"
  expect_terminal_usable "$what"
done
[[ -p $work/special-fifo/kelva.cfg ]] || fail "the FIFO named kelva.cfg was replaced"

# --- An end signal while the program reads a sparse 20 GB news file of NUL bytes (page 1
# is one endless line): the program ends within a second, with the terminal restored.
for signal in TERM HUP INT; do
  what="SIG$signal while reading a 20 GB Kelva.txt"
  fresh_folder "huge-$signal"
  rm "$work/huge-$signal/Kelva.txt"
  truncate -s 20G "$work/huge-$signal/Kelva.txt"
  start_shell "$work/huge-$signal"
  start_program "bash -c 'echo \$\$ > pid; exec \"$program\"'"
  send Right Right
  open_news_page 1
  # Reading, not yet showing the page.
  sleep 0.3
  pid=$(cat "$work/huge-$signal/pid")
  [[ -r /proc/$pid/io ]] && read_before=$(awk '/^rchar/ {print $2}' "/proc/$pid/io")
  ! screen | grep -F "$news_window" >/dev/null || fail "$what: the page came up before the signal"
  sent_ns=$(date +%s%N)
  kill "-$signal" "$pid"
  while kill -0 "$pid" 2>/dev/null; do
    (($(date +%s%N) - sent_ns < 1000000000)) || fail "$what: still running a second later"
    sleep 0.01
  done
  ended_ms=$((($(date +%s%N) - sent_ns) / 1000000))
  # After SIGINT the shell drops the rest of the command line, as after Ctrl-C.
  [[ $signal == INT ]] || wait_for_end 5
  expect_terminal_usable "$what"
  echo "fault_setup: $what: ended $ended_ms ms after the signal, $((${read_before:-0} / 1048576)) MiB read by then"
done

echo "fault_setup: every save cut short left whole files and a usable terminal"

#!/usr/bin/env bash
# The viewer playing screen files on a real terminal under tmux: it waits at a byte 1
# until Enter, a one-second wait (byte 23) passes by itself or at a key, at the end it
# waits for a key, Esc and q end it at any moment, --fast skips the waits, --speed plays
# at a line speed, a FIFO that has gone quiet shows what came and ends at once on q, Esc
# and Ctrl+C; and each time the terminal is left as the shell had it, its screen
# included. A terminal taller than 25 rows shows a dim hint under the screen at a byte 1
# and at the end; one of 40 x 10 shows a size notice that fits it. On a pipe the viewer
# prints its pictures as text.
#
# Usage: bash view_session.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
source "$src/tests/e2e/lib/tmux_session.sh"
view="$bin/kelvarineview"

# Two pages: the first waits for Return, the second a second, then a last line.
printf 'PAGE ONE\001\014PAGE TWO\027\r\nAFTER THE WAIT' >"$work/two.ans"
# Ten one-second waits between two words.
printf 'COUNTING\027\027\027\027\027\027\027\027\027\027\r\nDONE COUNTING' >"$work/count.ans"
# A long line, then its last word.
{
  printf 'FIRST'
  printf '%0500d' 0
  printf 'LAST'
} >"$work/slow.ans"

expect_still_running() { # what
  if screen | grep -E '^ended-[0-9]+=' >/dev/null; then fail "$1: the viewer ended"; fi
}
expect_ended_well() { # what
  wait_for_end 20
  [[ $ended_code == 0 ]] || fail "$1: exit code $ended_code"
  expect_terminal_usable "$1"
}

start_shell "$work"

# Enter goes on at a byte 1; the one-second wait passes by itself; the end waits.
start_in_shell "'$view' two.ans"
wait_for 'PAGE ONE'
sleep 1.5
screen | grep -F 'PAGE TWO' >/dev/null && fail "a byte 1: the viewer went on without Enter"
expect_still_running "a byte 1"
send Space
sleep 0.5
screen | grep -F 'PAGE TWO' >/dev/null && fail "a byte 1: a key other than Enter went on"
send Enter
wait_for 'PAGE TWO'
screen | grep -F 'PAGE ONE' >/dev/null && fail "byte 12: the screen was not cleared"
screen | grep -F 'AFTER THE WAIT' >/dev/null && fail "byte 23: there was no wait"
wait_for 'AFTER THE WAIT' 10
sleep 1
expect_still_running "the end of the file"
send x
expect_ended_well "a key at the end"

# q at a byte 1 ends.
start_in_shell "'$view' two.ans"
wait_for 'PAGE ONE'
send q
expect_ended_well "q at a byte 1"

# Esc in the middle of the waits ends.
start_in_shell "'$view' count.ans"
wait_for 'COUNTING'
send Escape
wait_for_end 10
[[ $ended_code == 0 ]] || fail "Esc in a wait: exit code $ended_code"
expect_terminal_usable "Esc in a wait"

# Every key cuts one second short: ten keys, and the ten seconds are gone.
start_in_shell "'$view' count.ans"
wait_for 'COUNTING'
for _ in 1 2 3 4 5 6 7 8 9 10; do send Space; done
wait_for 'DONE COUNTING' 8
send q
expect_ended_well "keys in the waits"

# --fast does not wait.
start_in_shell "'$view' --fast count.ans"
wait_for 'DONE COUNTING' 8
send Enter
expect_ended_well "--fast"

# --speed 2400: 240 bytes a second, so the line takes two seconds to arrive.
start_in_shell "'$view' --speed 2400 slow.ans"
wait_for 'FIRST'
screen | grep -F 'LAST' >/dev/null && fail "--speed: the whole line came at once"
wait_for 'LAST' 10
send q
expect_ended_well "--speed"

# A FIFO whose writer has gone quiet: what came so far is shown, and q, Esc and Ctrl+C
# end at once; the screen clears between the pages that came. The writer stays quiet
# until it is killed.
mkfifo "$work/live.ans"
for key in q Escape C-c; do
  (printf 'PAGE ONE\014FROM A QUIET PIPE' && exec sleep 60) >"$work/live.ans" &
  writer=$!
  start_in_shell "'$view' live.ans"
  wait_for 'FROM A QUIET PIPE' 10
  screen | grep -F 'PAGE ONE' >/dev/null && fail "a quiet FIFO: the screen was not cleared"
  send "$key"
  wait_for_end 10
  [[ $ended_code == 0 ]] || fail "$key on a quiet FIFO: exit code $ended_code"
  expect_terminal_usable "$key on a quiet FIFO"
  kill "$writer" 2>/dev/null || true
  wait "$writer" 2>/dev/null || true
done

# With no FILE: the ANSI screen file of kelva.cfg, made by the generator from the example.
cp "$src/examples/kelva.cfg" "$src/examples/Kelva.txt" "$work/"
run_in_shell "'$bin/kelvarine' 2>/dev/null"
start_in_shell "'$view'"
wait_for 'Press Return'
wait_for 'Welcome to the winter season!'
sleep 1 # to the wait for Return: a key while the bytes still come is let go
send Enter
wait_for 'Nightly maintenance'
send Escape
expect_ended_well "the example"

# The shell's screen comes back as it was: the same text before and after a play, the
# cursor where it stood (the shell waits in a read on either side of the viewer).
start_in_shell "printf 'shell line 1\\nshell line 2\\n'; read -rs; '$view' two.ans; read -rs"
wait_for 'shell line 2'
shell_screen=$(screen)
shell_cursor=$(tm display-message -p -t kelva '#{cursor_x},#{cursor_y}')
send Enter
wait_for 'PAGE ONE'
send Enter
wait_for 'AFTER THE WAIT' 10
# The text is there before the viewer waits at the end, and a key while it still reads
# is let go: as above, give it the moment to get to its wait.
sleep 1
send x
wait_for '!AFTER THE WAIT'
[[ $(screen) == "$shell_screen" ]] || fail "after a play the shell's screen is not as it was"
[[ $(tm display-message -p -t kelva '#{cursor_x},#{cursor_y}') == "$shell_cursor" ]] ||
  fail "after a play the cursor is not where the shell left it"
send Enter
expect_ended_well "the shell's screen"

# On a terminal of 100 x 30 a dim hint under the screen says what the viewer waits for.
tm resize-window -t kelva -x 100 -y 30
hint_row() { tm capture-pane -p -e -t kelva | sed -n 26p; }
start_in_shell "'$view' two.ans"
wait_for 'Return: next page'
[[ $(screen | sed -n 26p) == 'Return: next page' ]] || fail "byte 1: no hint on row 26: $(hint_row)"
hint_row | grep -qF $'\e[2m' || fail "byte 1: the hint is not dim: $(hint_row | cat -v)"
send Enter
wait_for 'end of file: any key closes' 10
screen | grep -qF 'Return: next page' && fail "the end: the hint of the byte 1 stayed"
[[ $(screen | sed -n 26p) == 'end of file: any key closes' ]] || fail "the end: no hint on row 26"
send x
expect_ended_well "the hints"

# On a terminal of 40 x 10 the notice fits on its last row, whole.
tm resize-window -t kelva -x 40 -y 10
start_in_shell "'$view' two.ans"
wait_for 'too small for 80 x 25'
[[ $(screen | sed -n 10p) == 'Terminal 40 x 10, too small for 80 x 25' ]] ||
  fail "40 x 10: the notice is not whole on the last row: '$(screen | sed -n 10p)'"
send q
expect_ended_well "a terminal of 40 x 10"
tm resize-window -t kelva -x 80 -y 25

# On a pipe, with neither --text nor --png: the pictures as text, as --text gives them.
run_in_shell "'$view' two.ans | cat > piped.txt; '$view' --text two.ans > text.txt"
[[ $ended_code == 0 ]] || fail "on a pipe: exit code $ended_code"
[[ -s $work/piped.txt ]] || fail "on a pipe: no text"
cmp -s "$work/piped.txt" "$work/text.txt" || fail "on a pipe: not the text pictures of --text"
grep -qF 'AFTER THE WAIT' "$work/piped.txt" || fail "on a pipe: the text lacks the last page"

echo "view_session: all checks passed"

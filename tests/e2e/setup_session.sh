#!/usr/bin/env bash
# The setup program in a real terminal: tmux at 80 x 25 in a scratch folder. A sysop
# starts kelvarineconfig, fills in System Setup and page 1 of the news, quits, runs
# kelvarine and looks at the screens it wrote.
#
# Usage: bash setup_session.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
source "$src/tests/e2e/lib/tmux_session.sh"
source "$src/tests/e2e/lib/setup_menu.sh"
capture_options=(-N) # the rows with their blanks, for the checks by column

start_shell "$work" xterm-256color
send "$bin/kelvarineconfig" Enter

# --- The main screen.
wait_for 'Program Info'
expect_row 1 ' Program Info '
expect_row 1 ' System '
expect_row 1 ' Edit   '
expect_row 1 ' Quit'
expect_row 2 "$(printf '═%.0s' {1..80})"
expect_row 5 '██'
expect_row 15 ' Kelvarine 1.00 Setup Program '
expect_row 24 "$(printf '─%.0s' {1..80})"
expect_row 25 'Program Information'

# --- System Setup: end mode, the two screen files and the names; Esc saves. Alt+X on
# the menu bar and a mouse report do not quit; in a field, Alt+A, Alt+Enter, a mouse
# report and the paste markers neither leave nor type, pasted text and typed keys
# arrive, a glyph with Esc's code and an invalid UTF-8 byte are dropped.
send M-x
send -H 1b 5b 3c 30 3b 31 30 3b 31 30 4d
send Right
wait_for 'System Setup (Filenames etc)'
send Enter
wait_for '[System Setup]'
expect_row 8 'Return or Wait-a-Second at end (R/W) :'
type_text 'R'; send Enter
type_text 'news.ans'; send Enter
type_text 'news.asc'; send Enter
type_text 'Sysop'
send M-a
send M-Enter
send -H 1b 5b 3c 30 3b 31 30 3b 31 30 4d
type_text ' Q←Z'
send -H 41 ff 42 43
send -H 1b 5b 32 30 30 7e 20 4e 61 6d 65 1b 5b 32 30 31 7e
wait_for 'Sysop QZABC Name'
send Enter
type_text 'My Board'; send Enter
wait_for 'My Board'
send Escape
wait_for '![System Setup]'
expect_row 25 'System Setup (Filenames etc)'
[[ -f "$work/kelva.cfg" ]] || fail "no kelva.cfg"
cmp -s "$work/kelva.cfg" <(crlf_lines R news.ans news.asc 'Sysop QZABC Name' 'My Board' '' '' '' '' '') ||
  fail "kelva.cfg holds: $(od -c "$work/kelva.cfg" | head -20)"

# --- The news editor: page 1, date, subject and two body lines; Esc saves.
send Right
open_news_page 1
wait_for '[News Message Editor]'
expect_row 4 'Date-Color    : '
expect_row 21 '10: '
type_text '12'; send Enter
type_text '24.12.96'; send Enter
type_text '14'; send Enter
type_text 'Christmas online'; send Enter
type_text '15'; send Enter
type_text '11'; send Enter
send Down Down Down Down Down Down Down Down
type_text 'First body line'; send Enter
type_text 'Second body line'; send Enter
wait_for 'Second body line'
send Escape
wait_for '![News Message Editor]'
expect_row 25 'Edit the texts for the news-screen(s)'
news=$(ls "$work" | grep -ix 'kelva.txt') || fail "no Kelva.txt"
page1=(12 24.12.96 14 'Christmas online' 15 'First body line' 11 'Second body line')
for ((i = ${#page1[@]}; i < 264; i++)); do page1+=(''); done
cmp -s "$work/$news" <(crlf_lines "${page1[@]}") ||
  fail "Kelva.txt is not page 1 and ten empty pages: $(head -c 300 "$work/$news" | od -c | head)"

# --- Quit: the goodbye stays on the terminal, and the shell comes back.
# (A terminal does not keep a blank at the end of a line.)
send Escape
wait_for ' See ya later !'
screen | grep -qx ' See ya later ! \?' || fail "the goodbye is not a line of its own"
# The shell writes its prompt a moment after the program has gone.
prompt_after_goodbye() { screen | grep -A1 -x ' See ya later ! \?' | tail -1 | grep -q '^sysop\$'; }
for _ in $(seq 100); do prompt_after_goodbye && break; sleep 0.1; done
prompt_after_goodbye || fail "no shell prompt after the goodbye"
send 'echo "exit=$?"' Enter
wait_for 'exit=0'

# --- The generator builds the board's screens from what was typed.
(cd "$work" && "$bin/kelvarine" 2>"$work/console.txt") || fail "kelvarine failed: $(cat "$work/console.txt")"
for f in news.ans news.asc; do
  [[ -s "$work/$f" ]] || fail "kelvarine wrote no $f"
done
esc=$'\e'
grep -qF "${esc}[1;31;47m    24.12.96" "$work/news.ans" || fail "news.ans lacks the date in colour 12"
grep -qF "${esc}[1;33;47m$(printf '%42s' '')Christmas online" "$work/news.ans" ||
  fail "news.ans lacks the subject in colour 14"
grep -qF "${esc}[6;6H${esc}[1;37;47mFirst body line" "$work/news.ans" || fail "news.ans lacks body line 1"
grep -qF "${esc}[7;6H${esc}[1;36;47mSecond body line" "$work/news.ans" || fail "news.ans lacks body line 2"
grep -qF "${esc}[6;6HFirst body line" "$work/news.asc" || fail "news.asc lacks body line 1"

# Shown on the terminal, the ANSI screen has the texts in their places.
send 'clear; iconv -f CP437 -t UTF-8 news.ans; read -r' Enter
wait_for 'Press Return'
expect_row 1 '[Kelvarine 1.00]'
[[ $(columns 2 3 12) == '    24.12.96' ]] || fail "the date is not in columns 3-14"
[[ $(columns 2 18 58) == "$(printf '%42s' '')Christmas online" ]] || fail "the subject is not in columns 18-75"
[[ $(columns 6 6 15) == 'First body line' ]] || fail "body line 1 is not at row 6, column 6"
[[ $(columns 7 6 16) == 'Second body line' ]] || fail "body line 2 is not at row 7, column 6"
send Enter

# --- The program starts and quits in the other kinds of terminal too.
for term in tmux-256color screen-256color linux vt100 xterm-mono; do
  infocmp "$term" >/dev/null 2>&1 || continue
  start_shell "$work" "$term"
  send "$bin/kelvarineconfig" Enter
  wait_for 'Program Info'
  expect_row 15 ' Kelvarine 1.00 Setup Program '
  expect_row 25 'Program Information'
  send Enter
  wait_for '[Program Information]'
  send x
  wait_for '![Program Information]'
  send Escape
  wait_for ' See ya later !'
  send 'echo "exit=$?"' Enter
  wait_for 'exit=0'
done

echo "setup_session: ok"

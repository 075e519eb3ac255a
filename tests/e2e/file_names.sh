#!/usr/bin/env bash
# Fixed names in a folder that holds two or three spellings of them, as after copying the
# files over from a DOS machine: the real setup program shows and saves the same
# configuration file and reads and rewrites the same news file, and the generator then
# reads those two. The lower-case spelling wins; without one, the first name in byte
# order of names. The other spellings are never touched.
#
# Usage: bash file_names.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
source "$src/tests/e2e/lib/tmux_session.sh"
source "$src/tests/e2e/lib/setup_menu.sh"
program="$bin/kelvarineconfig"

dir="$work/board"
mkdir -p "$dir"
# Each file names itself in its sysop line, its subject and its screen paths.
config() { crlf_lines R "$1.ans" "$1.asc" "Sysop of $1" "Board" "" "" "" "" ""; }
config upper >"$dir/Kelva.cfg"
config lower >"$dir/kelva.cfg"
config caps >"$dir/KELVA.CFG"
news() { # tag
  local k
  crlf_lines 14 "22.12.2026" 12 "Subject from $1"
  for ((k = 1; k <= 10; k++)); do crlf_lines 3 "Body line $k of $1"; done
}
news mixed >"$dir/Kelva.txt"
news caps >"$dir/KELVA.TXT"
for f in Kelva.cfg KELVA.CFG Kelva.txt KELVA.TXT; do cp "$dir/$f" "$work/$f.before"; done

expect_untouched() { # names in the folder
  local f
  for f in "$@"; do
    cmp -s "$dir/$f" "$work/$f.before" || fail "$f was changed"
  done
}

start_shell "$dir"
start_in_shell "$program"
wait_for 'Program Info'

# --- The configuration: kelva.cfg is shown and saved.
send Right
wait_for 'System Setup (Filenames etc)'
send Enter
wait_for '[System Setup]'
screen | grep -F 'Sysop of lower' >/dev/null || fail "System Setup does not show kelva.cfg"
send Down Down Down
type_text '!'
send Enter Escape
wait_for '![System Setup]'
[[ $(sed -n 4p "$dir/kelva.cfg") == $'Sysop of lower!\r' ]] ||
  fail "the edit did not reach kelva.cfg: $(sed -n 4p "$dir/kelva.cfg")"
expect_untouched Kelva.cfg KELVA.CFG

# --- The news: no kelva.txt, so KELVA.TXT (upper case sorts first) is shown and rewritten.
send Right
open_news_page 1
wait_for '[News Message Editor]'
screen | grep -F 'Subject from caps' >/dev/null || fail "the editor does not show KELVA.TXT"
send Down
type_text '!'
send Enter Escape
wait_for '![News Message Editor]'
[[ $(sed -n 2p "$dir/KELVA.TXT") == $'22.12.2026!\r' ]] ||
  fail "the edit did not reach KELVA.TXT: $(sed -n 2p "$dir/KELVA.TXT")"
[[ $(sed -n 4p "$dir/KELVA.TXT") == $'Subject from caps\r' ]] ||
  fail "KELVA.TXT lost its own page"
expect_untouched Kelva.cfg KELVA.CFG Kelva.txt
[[ ! -e $dir/kelva.txt ]] || fail "the save made a third spelling, kelva.txt"
send Escape
wait_for_end
[[ $ended_code -eq 0 ]] || fail "the setup program ended with $ended_code"

# --- The generator reads the two files the setup program wrote.
(cd "$dir" && "$bin/kelvarine" >/dev/null 2>&1) || fail "kelvarine failed"
[[ -s $dir/lower.ans && -s $dir/lower.asc ]] || fail "kelvarine did not follow kelva.cfg"
grep -aF 'Subject from caps' "$dir/lower.asc" >/dev/null || fail "kelvarine did not read KELVA.TXT"
grep -aF '22.12.2026!' "$dir/lower.asc" >/dev/null || fail "kelvarine did not see the saved page"
expect_untouched Kelva.cfg KELVA.CFG Kelva.txt

echo "file_names: both programs met one file per name among two and three spellings"

#!/usr/bin/env bash
# The programs' manners on terminals of other kinds, in a real terminal under tmux:
#  - TERM=vt100 (no colours, padded strings): the screen left after quitting holds no
#    padding such as "$<2>", and the generator's console has no colours and no padding;
#  - TERM=dumb (cannot place the cursor): the setup program is refused in one line with
#    exit 1 before drawing anything, the terminal as it was;
#  - NO_COLOR=1 on a terminal with colours: the setup program's screen is the monochrome
#    one, cell for cell the screen it shows on a terminal without colours, and the
#    viewer shows no colours either.
#
# Usage: bash terminal_manners.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
source "$src/tests/e2e/lib/tmux_session.sh"
program="$bin/kelvarineconfig"
cp "$src/examples/kelva.cfg" "$src/examples/Kelva.txt" "$work/"

# The screen with its renditions, as tmux holds it.
styled_screen() { tm capture-pane -p -e -t kelva; }
# SGR colour parameters on the screen (30-38, 40-48, 90-107; not 39 and 49, the
# terminal's own colours), one per line.
colour_parameters() {
  grep -o $'\e\\[[0-9;]*m' | tr -d '\033[m' | tr ';' '\n' |
    grep -xE '3[0-8]|4[0-8]|9[0-7]|10[0-7]' || true
}

start_shell "$work"

# --- vt100: the main screen, then quit; what stays behind has no padding in it.
start_in_shell "TERM=vt100 '$program'"
wait_for 'Program Info'
vt100_screen=$(styled_screen)
[[ -z $(colour_parameters <<<"$vt100_screen") ]] || fail "vt100: colours on a terminal without them"
send Escape
wait_for_end
[[ $ended_code == 0 ]] || fail "vt100: exit code $ended_code"
screen | grep -qx ' See ya later ! \?' || fail "vt100: the goodbye is not a line of its own"
if screen | grep -qF '$<'; then fail "vt100: padding shows on the terminal"; fi
expect_terminal_usable "vt100"

# The generator's console on vt100: cursor moves, no colours, no padding.
run_in_shell "TERM=vt100 '$bin/kelvarine'"
[[ $ended_code == 0 ]] || fail "vt100: the generator ended with $ended_code"
screen | grep -qF 'Ready !!' || fail "vt100: the generator's console shows no Ready"
if screen | grep -qF '$<'; then fail "vt100: padding shows in the generator's console"; fi
[[ -z $(styled_screen | colour_parameters) ]] || fail "vt100: the generator's console has colours"

# --- dumb: refused before anything is drawn.
run_in_shell "TERM=dumb '$program'"
[[ $ended_code == 1 ]] || fail "dumb: exit code $ended_code, not 1"
tm capture-pane -p -J -t kelva |
  grep -qxF "kelvarineconfig: terminal 'dumb' cannot place the cursor or clear; use one that can (TERM=xterm-256color)" ||
  fail "dumb: no refusal line"
screen | grep -qF 'Program Info' && fail "dumb: the screen was drawn"
expect_terminal_usable "dumb"

# --- NO_COLOR on a terminal with colours: the monochrome screen.
start_in_shell "TERM=xterm-256color NO_COLOR=1 '$program'"
wait_for 'Program Info'
no_color_screen=$(styled_screen)
[[ -z $(colour_parameters <<<"$no_color_screen") ]] || fail "NO_COLOR: colours on the screen"
[[ $no_color_screen == "$vt100_screen" ]] ||
  fail "NO_COLOR: the screen differs from the one on a terminal without colours:
$(diff <(echo "$vt100_screen") <(echo "$no_color_screen") | cat -v | head -20)"
send Escape
wait_for_end
[[ $ended_code == 0 ]] || fail "NO_COLOR: exit code $ended_code"
expect_terminal_usable "NO_COLOR"

# The viewer takes the same rule from the terminal back end: the generator's screens
# (made above) shown without colours.
start_in_shell "TERM=xterm-256color NO_COLOR=1 '$bin/kelvarineview' --fast"
wait_for 'Kelvarine'
[[ -z $(styled_screen | colour_parameters) ]] || fail "NO_COLOR: the viewer shows colours"
send q
wait_for_end
[[ $ended_code == 0 ]] || fail "NO_COLOR: the viewer ended with $ended_code"
expect_terminal_usable "NO_COLOR viewer"

# And without NO_COLOR the same terminal has its colours.
start_in_shell "TERM=xterm-256color '$program'"
wait_for 'Program Info'
[[ -n $(styled_screen | colour_parameters) ]] || fail "xterm-256color: no colours"
send Escape
wait_for_end

echo "terminal_manners: vt100, dumb and NO_COLOR as expected"

#!/usr/bin/env bash
# The setup program's run errors on a real terminal under tmux: kelva.cfg as a folder, as
# a symlink to a file in a missing folder, and as a file the program may not read (as
# root, the program runs as a user who owns nothing here), also one it may write: that
# one is not taken for missing and overwritten with the defaults. Each time the terminal
# is restored first, then comes the run-error line as it always was, then the file and
# the system's reason, and a hint; the exit code is the error's number.
#
# Usage: bash setup_errors.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
source "$src/tests/e2e/lib/tmux_session.sh"
program="$bin/kelvarineconfig"
# Long lines wrap on the terminal: read them whole.
capture_options=(-J)
chmod 755 "$work"

# Opens System, where the program reads (or creates) kelva.cfg, and checks what it said.
expect_lines_after_system() { # what, exit code, lines...
  local what=$1 code=$2
  shift 2
  wait_for 'Program Info'
  send Right
  wait_for 'System Setup (Filenames etc)'
  send Enter
  wait_for_end 20
  [[ $ended_code == "$code" ]] || fail "$what: exit code $ended_code, not $code"
  local expected actual
  expected=$(printf '%s\n' "$@" "ended-$shell_runs=$code.")
  actual=$(screen | grep -A$# -xF -- "$1") || fail "$what: no line '$1'"
  [[ $actual == "$expected" ]] || fail "$what: the lines are
$actual
and not
$expected"
  expect_terminal_usable "$what"
}

start_shell "$work"

mkdir "$work/kelva.cfg"
start_in_shell "'$program'"
expect_lines_after_system "kelva.cfg a folder" 5 \
  "Runtime error 5 at create kelva.cfg." \
  "kelvarineconfig: kelva.cfg: Is a directory" \
  "kelvarineconfig: hint: kelva.cfg is a folder, where a file should be"
rmdir "$work/kelva.cfg"

ln -s gone/kelva.cfg "$work/kelva.cfg"
start_in_shell "'$program'"
expect_lines_after_system "kelva.cfg a link into a missing folder" 2 \
  "Runtime error 2 at create kelva.cfg." \
  "kelvarineconfig: kelva.cfg: No such file or directory" \
  "kelvarineconfig: hint: kelva.cfg is a symbolic link to gone/kelva.cfg, which is not there"
rm "$work/kelva.cfg"

# As root, the program runs as a user who owns nothing here.
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null || fail "setpriv (util-linux) is needed to run as another user"
  as_user="setpriv --reuid 4242 --regid 4242 --clear-groups"
  me="uid 4242"
  user=4242:4242
else
  as_user=
  me=$(id -un)
  user=$(id -u):$(id -g)
fi

crlf_lines R news.ans news.asc Sysop Board >"$work/kelva.cfg"
chmod 000 "$work/kelva.cfg"
start_in_shell "$as_user '$program'"
expect_lines_after_system "kelva.cfg it may not read" 5 \
  "Runtime error 5 at open Kelva.cfg." \
  "kelvarineconfig: kelva.cfg: Permission denied" \
  "kelvarineconfig: hint: kelva.cfg is owned by $(id -un):$(id -gn) with mode ----------; you are $me"

# A file of its own that it may write but not read, in a folder of its own.
chown "$user" "$work" "$work/kelva.cfg"
chmod 200 "$work/kelva.cfg"
cp "$work/kelva.cfg" "$work/config.before"
start_in_shell "$as_user '$program'"
expect_lines_after_system "kelva.cfg it may write but not read" 5 \
  "Runtime error 5 at open Kelva.cfg." \
  "kelvarineconfig: kelva.cfg: Permission denied" \
  "kelvarineconfig: hint: kelva.cfg is owned by $me:${me/uid /} with mode --w-------; you are $me"
cmp -s "$work/kelva.cfg" "$work/config.before" || fail "a file it may not read was overwritten"
chown "$(id -u):$(id -g)" "$work"

echo "setup_errors: all checks passed"

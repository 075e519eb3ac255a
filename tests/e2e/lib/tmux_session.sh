# Sourced by every end-to-end script in tests/e2e: a scratch folder `work` that is removed
# at the end, a shell in a detached 80 x 25 tmux terminal, and ways to run a command in
# it, send keys and read the screen. Set `bin` (the binary folder) before sourcing it.
#
# Hooks a script may define: on_fail (more to show when a check fails) and before_cleanup
# (run before the scratch folder goes).
# `capture_options` are added to every capture of the screen (e.g. -N to keep the blanks
# at the ends of the rows).

command -v tmux >/dev/null || { echo "$(basename "$0" .sh): tmux is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelva-e2e-XXXXXX")
sock_base="kelva-e2e-$$-$RANDOM"
sock=$sock_base
shells=0
capture_options=()
cleanup() {
  local i
  for ((i = 1; i <= shells; i++)); do
    tmux -L "$sock_base-$i" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock_base-$i"
  done
  if declare -F before_cleanup >/dev/null; then before_cleanup; fi
  rm -rf "$work"
}
trap cleanup EXIT

tm() { tmux -L "$sock" "$@"; }
screen() { tm capture-pane -p "${capture_options[@]}" -t kelva; }
row() { screen | sed -n "${1}p"; }
send() { tm send-keys -t kelva "$@"; }
type_text() { tm send-keys -t kelva -l -- "$1"; }

# Says what failed, with the screen and whatever the script's own on_fail adds.
fail() {
  echo "FAIL: $*" >&2
  if declare -F on_fail >/dev/null; then on_fail; fi
  if tm has-session -t kelva 2>/dev/null; then
    echo "--- screen:" >&2
    screen >&2 || true
  fi
  exit 1
}

# Waits until the screen shows the text (or, with "!", no longer shows it).
wait_for() { # text [seconds]
  local text=$1 want=present deadline=$((SECONDS + ${2:-20}))
  if [[ $text == '!'* ]]; then want=absent; text=${text#!}; fi
  while :; do
    if screen | grep -F -- "$text" >/dev/null; then
      [[ $want == present ]] && return 0
    else
      [[ $want == absent ]] && return 0
    fi
    ((SECONDS < deadline)) || fail "waited for the screen to show ${want/present/}${want/absent/no }'$text'"
    sleep 0.02
  done
}

# Columns of a row, counted in characters (the line characters are several bytes).
columns() { # row, first column, count
  local LC_ALL=C.UTF-8 line
  line=$(row "$1")
  printf '%s' "${line:$(($2 - 1)):$3}"
}

expect_row() { # row number, text that the row must contain
  row "$1" | grep -qF -- "$2" || fail "row $1 does not show '$2'"
}

# A shell of its own in `folder`, with a plain prompt, in a new tmux server (a server
# that is still shutting down could take the new session with it); its terminal settings
# are kept in tty.before so that expect_terminal_usable can tell whether a program
# changed them.
start_shell() { # folder [TERM value]
  tm kill-server 2>/dev/null || true
  shells=$((shells + 1))
  sock="$sock_base-$shells"
  tm -f /dev/null new-session -d -s kelva -x 80 -y 25 -c "$1" \
    "env -i HOME=$work HISTFILE=/dev/null PATH=/usr/bin:/bin TERM=${2:-xterm-256color} LANG=C.UTF-8 PS1='sysop\$ ' bash --norc --noprofile"
  tm set-option -g status off
  wait_for 'sysop$'
  run_in_shell "stty -g > '$work/tty.before'"
}

# Starts a command line in the shell without waiting for it (it may take over the
# terminal); the screen is cleared first, so that nothing of an earlier program remains.
# wait_for_end then waits for it to end and leaves its exit code in `ended_code`.
shell_runs=0
ended_code=
start_in_shell() { # command
  shell_runs=$((shell_runs + 1))
  send -l -- "clear; $1; echo \"ended-$shell_runs=\$?.\"" && send Enter
}
wait_for_end() { # [seconds]
  local deadline=$((SECONDS + ${1:-60}))
  ended_code=
  while [[ -z $ended_code ]]; do
    ((SECONDS < deadline)) || fail "the command did not end in time"
    sleep 0.02
    ended_code=$(screen | sed -n "s/^ended-$shell_runs=\([0-9]*\)\..*/\1/p" | tail -1)
  done
}
# Runs a command line in the shell and waits for it to end (exit code in `ended_code`).
run_in_shell() { # command [seconds]
  start_in_shell "$1"
  wait_for_end "${2:-60}"
}

# The terminal is fit for the next command: the shell answers, and the settings it runs
# commands with are the ones it had at the start.
expect_terminal_usable() { # what happened, for the message
  run_in_shell "stty -g > '$work/tty.after'" 30
  [[ $ended_code == 0 ]] || fail "$1: stty failed afterwards"
  cmp -s "$work/tty.before" "$work/tty.after" ||
    fail "$1: the terminal was left with other settings: $(cat "$work/tty.after")"
}

# CR LF lines, as the programs write them.
crlf_lines() { local line; for line in "$@"; do printf '%s\r\n' "$line"; done; }

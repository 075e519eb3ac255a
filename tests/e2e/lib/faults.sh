# Sourced after tmux_session.sh by the scripts that make the programs fail: the terminal
# settings each new shell starts with, kept to tell whether a program changed them; the
# run-error line; a file-size limit and a small file system.

mounts=()
before_cleanup() {
  local m
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
}

# Kept in tty.before so that a later check can tell whether a program changed them.
after_shell_start() {
  run_in_shell "stty -g > '$work/tty.before'"
}

# The terminal is fit for the next command: the shell answers, and the settings it runs
# commands with are the ones it had at the start.
expect_terminal_usable() { # what happened, for the message
  run_in_shell "stty -g > '$work/tty.after'" 30
  [[ $ended_code == 0 ]] || fail "$1: stty failed afterwards"
  cmp -s "$work/tty.before" "$work/tty.after" ||
    fail "$1: the terminal was left with other settings: $(cat "$work/tty.after")"
}

# The last run-error line on the screen: "Runtime error N at X."
expect_run_error() { # code, what happened
  screen | grep -E "^Runtime error $1 at [^ ].*\.\$" >/dev/null ||
    fail "$2: no line 'Runtime error $1 at ....' on the screen"
}

# A command line that runs a program with a limit on the size of the files it writes,
# in KiB. The signal that the write crossing the limit raises keeps its default action:
# the programs themselves must turn it into a failed write (EFBIG, as on a full disk).
limited() { # KiB program and arguments
  local kib=$1
  shift
  printf "(ulimit -f %s; exec %s)" "$kib" "$*"
}

# A memory file system of the given size in KiB, where root may mount one; else nothing.
small_file_system() { # folder KiB
  mkdir -p "$1"
  if [[ $(id -u) -eq 0 ]] && mount -t tmpfs -o "size=${2}k" tmpfs "$1" 2>/dev/null; then
    mounts+=("$1")
    return 0
  fi
  return 1
}

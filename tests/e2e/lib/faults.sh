# Sourced after tmux_session.sh by the scripts that make the programs fail: the run-error
# line, a file-size limit and a small file system.

mounts=()
before_cleanup() {
  local m
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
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

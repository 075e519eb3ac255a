#!/usr/bin/env bash
# `make bench`: runs the benchmarks and prints one table of what they measured.
#   bash bench/run.sh BUILD_DIR
# Each section adds rows with `row WHAT MEASURED GOAL`. A benchmark program adds rows by
# printing lines "ROW|what|measured|goal" on its standard output (`rows_from`); what it
# prints on its standard error goes to the report file. To add a section, write a
# function and call it in the list at the bottom. Other bench/*.sh scripts run after
# the table, each with the binary folder as its argument.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin="$build/bin"
here=$(cd "$(dirname "$0")" && pwd)
report="$build/bench-report.txt"
: >"$report"

table=()
row() { table+=("$(printf '%-52s %-34s %s' "$1" "$2" "${3:-}")"); }

rows_from() {
  local program="$1"
  shift
  if [[ ! -x "$bin/$program" ]]; then
    row "$program" "not built (Google Benchmark missing?)"
    return
  fi
  echo "== $program" >>"$report"
  local what measured goal
  while IFS='|' read -r _ what measured goal; do
    row "$what" "$measured" "$goal"
  done < <("$bin/$program" "$@" 2>>"$report" | grep '^ROW|')
}

# The data files and the generator: the real generator on 10 and 10,000 pages (end mode
# "W") and a page 1 save on 264 and 1,000,000 lines, each a whole program against a
# yardstick with the same file life (bench/file_life.c, checked call by call under
# strace); plain copies of the same bytes as context; the generator's peak memory.
section_files() {
  rows_from files_bench
}

# The data-file lock: a page 1 save with it against the same save without, alternated.
section_lock() {
  rows_from lock_bench
}

# The terminal back end: bytes it sends to an
# xterm-256color pseudo-terminal for one cell, a typed character, a 30-cell field and
# whole screens.
section_terminal() {
  rows_from terminal_bench --benchmark_color=false
}

# The two programs whole, each on a pseudo-terminal: start-up to the first output, the
# bytes the setup program sends for a typed character and for opening and closing the
# news editor, its wake-ups and CPU while it waits in the menu and in a field, and its
# peak memory while it saves page 1 of a 1,000,000-line news file.
section_programs() {
  rows_from programs_bench
}

# The viewer: --text on the generator's 10,000-page ANSI screen file against iconv of
# the same file, and its peak memory at 1,000, 10,000 and 40,000 pages.
section_viewer() {
  rows_from viewer_bench
}

echo "Running the benchmarks (two minutes or so)..."
section_files
section_lock
section_terminal
section_programs
section_viewer

echo
printf '%-52s %-34s %s\n' "What" "Measured" "Goal"
printf '%s\n' "${table[@]}"
echo
echo "The benchmark programs' own reports: $report"

for script in "$here"/*.sh; do
  [[ "$(basename "$script")" == run.sh ]] && continue
  echo
  echo "== $(basename "$script" .sh)"
  bash "$script" "$bin" || echo "(bench/$(basename "$script") failed)"
done

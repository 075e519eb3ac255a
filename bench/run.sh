#!/usr/bin/env bash
# `make bench`: runs the benchmarks and prints one table of what they measured.
#   bash bench/run.sh BUILD_DIR
# Each section adds rows with `row WHAT MEASURED GOAL`. A benchmark program adds rows by
# printing lines "ROW|what|measured|goal" on its standard output (`rows_from`); what it
# prints on its standard error goes to the report file. To add a section, write a
# function and call it in the list at the bottom. Other bench/*.sh scripts run after
# the table, each with the binary folder as its argument. A benchmark program that fails
# (a yardstick that does not do its program's work, say) makes the whole run fail, after
# the table.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin="$build/bin"
here=$(cd "$(dirname "$0")" && pwd)
report="$build/bench-report.txt"
: >"$report"

table=()
failed=()
row() { table+=("$(printf '%-52s %-34s %s' "$1" "$2" "${3:-}")"); }

rows_from() {
  local program="$1"
  shift
  if [[ ! -x "$bin/$program" ]]; then
    row "$program" "not built (Google Benchmark missing?)"
    return
  fi
  echo "== $program" >>"$report"
  local what measured goal status=0 rows
  rows=$(mktemp)
  "$bin/$program" "$@" >"$rows" 2>>"$report" || status=$?
  while IFS='|' read -r _ what measured goal; do
    row "$what" "$measured" "$goal"
  done < <(grep '^ROW|' "$rows" || true)
  rm -f "$rows"
  if [[ $status -ne 0 ]]; then
    row "$program" "FAILED (exit status $status)"
    failed+=("$program")
  fi
}

# The data files and the generator: the real generator on 10 and 10,000 pages (end mode
# "W") against a yardstick with the same file life, and a page 1 save on 264 and
# 1,000,000 lines against a minimal save by the same line rules (bench/file_life.c, its
# file calls checked under strace, its output byte for byte), each a whole program; as
# context the generator's documented life and two plain copies, whole processes too; the
# generator's peak memory.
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

# The viewer: --text on the generator's 10,000-page ANSI screen file against a minimal
# interpreter in C (bench/view_text.c, its text checked byte for byte), its peak memory
# at 1,000, 10,000 and 40,000 pages, and --html at 1,000 and 10,000 pages against --text
# of the same files.
section_viewer() {
  rows_from viewer_bench
}

# The board profiles: the generator on 10,000 pages with --board synchronet against the
# default, in turns, 11 runs each.
section_board() {
  rows_from board_bench
}

echo "Running the benchmarks (two minutes or so)..."
section_files
section_lock
section_terminal
section_programs
section_viewer
section_board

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

if [[ ${#failed[@]} -gt 0 ]]; then
  echo
  echo "FAILED: ${failed[*]} (see the table and $report)"
  exit 1
fi

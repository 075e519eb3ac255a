#!/usr/bin/env bash
# The end-to-end checkers read the data files by the programs' own line rules
# (lib/data_lines.sh): here the lines they read must be the ones the generator reads,
# that is, name the screen files it wrote. First a Ctrl-J typed into a screen path in
# System Setup under tmux, which the setup program keeps inside the line; then
# kelva.cfg files made by hand, one for each rule.
#
# Usage: bash line_rules.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
source "$src/tests/e2e/lib/tmux_session.sh"
source "$src/tests/e2e/lib/data_lines.sh"

# Runs the generator in the folder (which holds kelva.cfg) on the example news.
generate() { # folder
  cp "$src/examples/Kelva.txt" "$1/"
  local code=0
  (cd "$1" && "$bin/kelvarine" >"$1.out" 2>"$1.err") || code=$?
  ((code == 0)) || fail "$(basename "$1"): the generator ended with $code: $(tail -2 "$1.err")"
}

# Lines 2 and 3 as the checkers read them are these, and name the screen files the
# generator wrote (an empty one: the screens went to the standard output).
expect_screens() { # folder, ANSI path, plain path
  local ansi ascii case
  case=$(basename "$1")
  read_data_line ansi "$1/kelva.cfg" 2
  read_data_line ascii "$1/kelva.cfg" 3
  [[ $ansi == "$2" ]] || fail "$case: line 2 reads as $(printf '%q' "$ansi"), not $(printf '%q' "$2")"
  [[ $ascii == "$3" ]] || fail "$case: line 3 reads as $(printf '%q' "$ascii"), not $(printf '%q' "$3")"
  local path
  for path in "$ansi" "$ascii"; do
    if [[ -n $path ]]; then
      [[ -s $1/$path ]] || fail "$case: the generator wrote no screen file $(printf '%q' "$path"): $(ls -b "$1")"
    else
      [[ -s $1.out ]] || fail "$case: no screens on the standard output"
    fi
  done
}

# --- Typed: Ctrl-J in the ANSI path. One line with an LF in it names one file; a tool
# that splits lines at every LF takes the rest of it, "..", for line 3.
mkdir -p "$work/typed"
start_shell "$work/typed"
start_in_shell "$bin/kelvarineconfig"
wait_for 'Program Information'
send Right
wait_for 'System Setup (Filenames etc)'
send Enter
wait_for '[System Setup]'
type_text R; send Enter
type_text .; send C-j; type_text .; send Enter
type_text plain; send Enter
wait_for 'Ascii File    : plain'
send Escape
wait_for '![System Setup]'
send Escape
wait_for_end 20
[[ $ended_code -eq 0 ]] || fail "the setup program ended with $ended_code"
[[ $(sed -n 3p "$work/typed/kelva.cfg") == $'.\r' ]] ||
  fail "kelva.cfg does not keep the LF inside line 2: $(od -c "$work/typed/kelva.cfg" | head)"
generate "$work/typed"
expect_screens "$work/typed" $'.\n.' plain

# --- Made by hand: the bytes of kelva.cfg, and lines 2 and 3 as the generator reads them.
# A path of 298 characters whose first 255 name a file: "./" 125 times, then "news.".
long=$(printf './%.0s' {1..125})news.ascnews.ascnews.ascnews.ascnews.ascnews.asc
cases=(
  'lone-lf' $'R\r\nnews\n.ans\r\n\nnews.asc\r\n' $'news\n.ans' $'\nnews.asc'
  'cr-alone' $'R\rnews.ans\rnews.asc\r' news.ans news.asc
  'ctrl-z-ends' $'R\r\nnews\x1a.ans\r\nnews.asc\r\n' news ''
  'cut-at-255' $'R\r\n'"$long"$'\r\nnews.asc\r\n' "${long:0:255}" news.asc
  'no-line-end' $'R\r\nnews.ans\r\nnews.asc' news.ans news.asc
)
for ((i = 0; i < ${#cases[@]}; i += 4)); do
  folder="$work/${cases[i]}"
  mkdir -p "$folder"
  printf '%s' "${cases[i + 1]}" >"$folder/kelva.cfg"
  generate "$folder"
  expect_screens "$folder" "${cases[i + 2]}" "${cases[i + 3]}"
done

echo "line_rules: ok (a typed LF, $((${#cases[@]} / 4)) files made by hand)"

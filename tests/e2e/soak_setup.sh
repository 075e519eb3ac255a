#!/usr/bin/env bash
# Soak: the setup program in a real terminal under tmux, driven by a seeded random stream
# of keys: menu keys, field keys, Ins, Del, F3, Tab, Esc, Enter, typed letters, digits,
# punctuation, control characters and letters outside ASCII. The keys are drawn for the
# window on the screen, in small bursts. A checker looks after every burst:
#  - the program never crashes or hangs: it answers within a time limit, and every end
#    is a proper quit (exit code 0 and " See ya later ! "), after which it starts again;
#  - after each dialog the main screen is whole (same cells and colours as at the start);
#  - after each session the generator reads the files it left without error.
# The last line gives the keys sent and keys per second.
#
# Usage: bash soak_setup.sh BIN_DIR SOURCE_DIR [KEYS [SEED]]
#        (or SOAK_KEYS and SOAK_SEED; 2,000 keys and seed 1 by default)
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
total_keys=${3:-${SOAK_KEYS:-2000}}
seed=${4:-${SOAK_SEED:-1}}
source "$src/tests/e2e/lib/tmux_session.sh"
source "$src/tests/e2e/lib/data_lines.sh"
program="$bin/kelvarineconfig"
# A failure also shows the last bursts sent: the keys that led to it.
on_fail() {
  echo "--- the last bursts (keys sent so far, window, keys):" >&2
  tail -12 "$work/bursts.log" >&2 2>/dev/null || true
}
RANDOM=$seed

# --- The keys. Names are tmux key names; "=x" is the literal text x. The slash is left
# out of the typed characters: a screen-file path with a folder in it that does not
# exist is the sysop's own mistake, and the generator rightly refuses it.
menu_keys=(Left Right Up Down PPage NPage Home End Tab =M =K =P =H =I =Q =x =7)
field_moves=(Left Right Home End IC DC BSpace F3 F1 F5 Up Down Tab)
typed=(=a =b =e =k =q =w =z =A =M =R =W =X =Z =0 =1 =2 =5 =7 =9 =10 =12 =15 '= '
  =. =- =_ =! =? =: '=\;' =, =@ =# '=$' =% '=(' '=)' '="' "='" '=\' '=`' '=}' '={'
  '=[' '=]' '=<' '=>' '=|' '=~' '=*' '=&' '=^' =é =ü =ñ =£ =¥ =ß =Ä =€
  C-a C-c C-d C-g C-j C-k C-l C-o C-r C-t C-u C-v C-w C-x C-y C-z)
question=(=1 =2 =3 =4 =5 =6 =7 =8 =9 =10 =0 =11 =01 '= 1' =x =a =é)

pick() { # array name; appends one of its keys to the burst
  local -n from=$1
  burst+=("${from[RANDOM % ${#from[@]}]}")
}

# Sends the burst as one tmux call: named keys as they are, texts with -l.
send_burst() {
  local args=() key before=""
  # A burst that ends in Enter or Esc always changes the screen (a window opens or
  # closes, the edited field moves on, or the program ends); the program may first save
  # a file, so its answer can take a while on a loaded machine. Waiting for that change
  # keeps the next look from taking the old screen for the new one.
  case ${burst[-1]} in Enter | Escape) before=$(tm capture-pane -p -e -t kelva) ;; esac
  for key in "${burst[@]}"; do
    ((${#args[@]} == 0)) || args+=(';')
    if [[ $key == =* ]]; then
      args+=(send-keys -t kelva -l -- "${key#=}")
    else
      args+=(send-keys -t kelva "$key")
    fi
  done
  tm "${args[@]}"
  sent=$((sent + ${#burst[@]}))
  if [[ -n $before ]]; then
    local deadline=$((SECONDS + 10))
    while [[ $(tm capture-pane -p -e -t kelva) == "$before" ]] && ((SECONDS < deadline)); do
      sleep 0.02
    done
  fi
  printf '%s in %s:%s\n' "$sent" "$window" "$(printf ' [%s]' "${burst[@]}")" >>"$work/bursts.log"
}

# --- What the screen shows.
window_of() { # screen text; the window that is open, or "menu"
  case $1 in
  *'[News Message Editor]'*) echo editor ;;
  *'[System Setup]'*) echo system ;;
  *'[Question]'*) echo question ;;
  *'[Program Information]'*) echo about ;;
  *) echo menu ;;
  esac
}

# The screen once the program has taken the keys: two captures in a row that agree.
settled_screen() {
  local before after deadline=$((SECONDS + 20))
  before=$(tm capture-pane -p -e -t kelva)
  while :; do
    sleep 0.015
    after=$(tm capture-pane -p -e -t kelva)
    [[ $after == "$before" ]] && break
    ((SECONDS < deadline)) || fail "the screen did not come to rest (the program does not settle)"
    before=$after
  done
  printf '%s\n' "$after"
}

plain() { sed 's/\x1b\[[0-9;:]*m//g'; }

help_texts=('Program Information' 'System Setup (Filenames etc)'
  'Edit the texts for the news-screen(s)' 'Quit')

# Rows 2 to 24 with their colours, captured on their own: a capture of the whole screen
# carries row 1's last colour into row 2, and that moves with the highlight.
body_rows() { tm capture-pane -p -e -S 1 -E 23 -t kelva; }

# Rows 2 to 24 as at the start, cell for cell and colour for colour; row 1 the same bar
# text (the highlight moves); row 25 one of the help texts.
check_main_screen() { # screen, when
  local now=$1 body row25 ok=1 help found=0
  body=$(body_rows)
  [[ $body == "$reference_body" ]] || { sleep 0.3; body=$(body_rows); }
  [[ $body == "$reference_body" ]] || ok=0
  [[ $(sed -n 1p <<<"$now" | plain) == "$(sed -n 1p <<<"$reference" | plain)" ]] || ok=0
  row25=$(sed -n 25p <<<"$now" | plain)
  for help in "${help_texts[@]}"; do [[ $row25 == "$help" ]] && found=1; done
  ((found)) || ok=0
  ((ok)) && return 0
  echo "--- rows 2 to 24 now against the start, colours shown as escapes:" >&2
  diff <(cat -v <<<"$reference_body") <(cat -v <<<"$body") >&2 || true
  fail "$2: the main screen is not whole"
}

# --- The files the sessions leave, read by the generator in a copy of the folder.
generator_checks=0
check_files_with_generator() {
  # The programs match these names without regard to case (and create them in lower case).
  local config news
  config=$(find "$work/soak" -maxdepth 1 -iname kelva.cfg)
  news=$(find "$work/soak" -maxdepth 1 -iname kelva.txt)
  [[ -n $config && -n $news ]] || return 0
  # The folder holds the two data files alone: whatever the screen paths name, the
  # checker's own files are not among them.
  local check="$work/generator-check" err="$work/generator-err" ansi ascii path code=0 expect=0
  rm -rf "$check"
  mkdir -p "$check"
  cp "$config" "$check/kelva.cfg"
  cp "$news" "$check/Kelva.txt"
  # The screen paths as the generator reads them: a typed Ctrl-J keeps its line whole,
  # a typed Ctrl-Z ends the file.
  read_data_line ansi "$check/kelva.cfg" 2
  read_data_line ascii "$check/kelva.cfg" 3
  # Refused with access denied before anything is written: a path that names a folder
  # ("." or ".."), or a data file, or two paths that name one file.
  for path in "$ansi" "$ascii"; do
    case $path in . | .. | kelva.cfg | Kelva.txt) expect=5 ;; esac
  done
  [[ -n $ansi && $ansi == "$ascii" ]] && expect=5
  (cd "$check" && "$bin/kelvarine" >/dev/null 2>"$err") || code=$?
  if [[ $code -ne $expect ]]; then
    echo "--- kelva.cfg as the generator reads it: line 2 $(printf '%q' "$ansi"), line 3 $(printf '%q' "$ascii"); its bytes:" >&2
    od -c "$check/kelva.cfg" | head -20 >&2
    fail "the generator ended with $code on the files of session $sessions (expected $expect): $(tail -2 "$err")"
  fi
  if ((expect == 0)); then
    grep -F 'Ready !!' "$err" >/dev/null || fail "the generator did not finish on session $sessions's files"
  fi
  # Whole pages as the setup program writes them: every line ends in a CR (a Ctrl-Z it
  # wrote stays inside its line, and is no end to count lines by).
  local lines
  lines=$(tr -cd '\r' <"$check/Kelva.txt" | wc -c)
  ((lines == 250 || lines % 24 == 0)) || fail "Kelva.txt holds $lines lines, no whole number of pages"
  generator_checks=$((generator_checks + 1))
}

# --- One session ends: a proper quit, then the files are checked and it starts again.
sessions=0
check_end() {
  wait_for_end 20
  [[ $ended_code -eq 0 ]] || fail "session $sessions ended with exit code $ended_code"
  screen | sed -n 1p | grep -Fx ' See ya later !' >/dev/null ||
    fail "session $sessions ended without ' See ya later ! '"
  check_files_with_generator
}
start_session() {
  sessions=$((sessions + 1))
  start_in_shell "$program"
  wait_for 'Program Info'
  wait_for 'Program Information'
}

mkdir -p "$work/soak"
start_shell "$work/soak"
start_session
reference=$(settled_screen)
reference_body=$(body_rows)

declare -A visits
sent=0
dialogs=0
forced_quits=0
window=menu
bursts_in_session=0
started=$(date +%s%N)
while ((sent < total_keys)); do
  now=$(settled_screen)
  if plain <<<"$now" | grep -E "^ended-$shell_runs=" >/dev/null; then
    check_end
    start_session
    window=menu
    bursts_in_session=0
    continue
  fi
  previous=$window
  window=$(window_of "$(plain <<<"$now")")
  visits[$window]=$((${visits[$window]:-0} + 1))
  if [[ $window == menu && $previous != menu ]]; then
    # A transition caught half-way settles in a moment; look again before judging.
    check_main_screen "$now" "after the $previous window"
    dialogs=$((dialogs + 1))
  fi

  burst=()
  bursts_in_session=$((bursts_in_session + 1))
  if ((bursts_in_session > 150)); then
    # A long session ends by Esc from wherever it stands: a field, the dialog, the bar.
    burst=(Escape)
    ((bursts_in_session == 151)) && forced_quits=$((forced_quits + 1))
  else
    case $window in
    menu)
      # Enter opens what is highlighted, mostly a dialog: "Quit" is taken only now and
      # then, and so is Esc on the bar, so that sessions run long enough to matter.
      if [[ $(plain <<<"$now" | sed -n 25p) == Quit ]]; then quit_odds=8; else quit_odds=60; fi
      n=$((1 + RANDOM % 3))
      for ((i = 0; i < n; i++)); do pick menu_keys; done
      r=$((RANDOM % 100))
      if ((r < quit_odds)); then burst=(Enter); elif ((r < quit_odds + 2)); then burst+=(Escape); fi
      ;;
    about) pick typed ;;
    question)
      pick question
      ((RANDOM % 2)) && pick question
      r=$((RANDOM % 10))
      if ((r < 6)); then burst+=(Enter); elif ((r < 8)); then burst+=(Tab); else burst+=(Escape); fi
      ;;
    system | editor)
      n=$((1 + RANDOM % 6))
      for ((i = 0; i < n; i++)); do
        if ((RANDOM % 3)); then pick typed; else pick field_moves; fi
      done
      r=$((RANDOM % 100))
      if ((r < 25)); then burst+=(Enter); elif ((r < 31)); then burst+=(Escape); fi
      ;;
    esac
  fi
  send_burst
done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))

# The end of the soak is a quit like any other.
for ((i = 0; i < 6; i++)); do
  screen | grep -E "^ended-$shell_runs=" >/dev/null && break
  send Escape
  sleep 0.3
done
check_end

echo "soak_setup: seed $seed: $sent keys in $((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000))) s," \
  "$((sent * 1000 / (elapsed_ms > 0 ? elapsed_ms : 1))) keys/s; $sessions sessions, each a proper quit" \
  "($forced_quits ended by the soak); $dialogs dialogs left onto a whole main screen;" \
  "$generator_checks generator runs on the files left; bursts per window:" \
  "$(for w in "${!visits[@]}"; do printf '%s %s, ' "$w" "${visits[$w]}"; done)"

#!/usr/bin/env bash
# Makes the README's pictures from real runs in a scratch folder holding the example
# files: kelvarineconfig in tmux at 80 x 25, captured with colours and drawn in a VGA
# font by ansi_to_png.py (needs python3 and the fonts of the console-setup-linux
# package); page 1 of kelvarine's ANSI screen of the example news, drawn by
# kelvarineview --png; and the same page in kelvarineview --html's web page, as headless
# Chromium shows it with Debian's PC font (fonts-pc) embedded. It first installs what it
# needs (scripts/deps.sh docs).
#
# Usage: bash docs/make_pictures.sh BIN_DIR
set -euo pipefail

bin=$(cd "${1:?binary folder}" && pwd)
docs=$(cd "$(dirname "$0")" && pwd)
bash "$docs/../scripts/deps.sh" docs
examples="$docs/../examples"

work=$(mktemp -d "${TMPDIR:-/tmp}/kelva-pictures-XXXXXX")
sock="kelva-pictures-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for f in kelva.cfg Kelva.txt; do
  [[ -f "$examples/$f" ]] && cp "$examples/$f" "$work/"
done

tm() { tmux -L "$sock" "$@"; }
wait_for() {
  local deadline=$((SECONDS + 15))
  until tm capture-pane -p -t pic | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || { echo "make_pictures: no '$1' on the screen" >&2; exit 1; }
    sleep 0.05
  done
}
picture() { # name
  tm capture-pane -p -e -N -t pic >"$work/$1.txt"
  python3 "$docs/ansi_to_png.py" "$work/$1.txt" "$docs/$1.png"
  echo "wrote docs/$1.png"
}

tm -f /dev/null new-session -d -s pic -x 80 -y 25 -c "$work" \
  "env TERM=xterm-256color LANG=C.UTF-8 $bin/kelvarineconfig; sleep 60"
tm set-option -g status off
wait_for 'Program Info'
picture main_screen

tm send-keys -t pic Right Right
wait_for 'Edit the texts'
tm send-keys -t pic Enter
wait_for '[Question]'
tm send-keys -t pic 1 Enter
wait_for '[News Message Editor]'
# The cursor on the subject, as while it is being edited.
tm send-keys -t pic Down Down Down
sleep 0.3
picture news_editor

# What the board shows its callers: page 1 of the ANSI screen that the generator makes
# of the example news, as kelvarineview draws it (640 x 400, the PC's 8 x 16 font).
tm kill-server
(cd "$work" && "$bin/kelvarine" 2>/dev/null && "$bin/kelvarineview" --png pictures)
cp "$work/pictures/news-01.png" "$docs/news_screen.png"
echo "wrote docs/news_screen.png"

# The web page of the same screens with the PC font in it, its first picture as the
# browser draws it.
font=$(fc-list -f '%{file}\n' 'Px IBM VGA8' | head -n 1)
[[ -n $font ]] || { echo "make_pictures: Px IBM VGA8 is not installed (fonts-pc)" >&2; exit 1; }
(cd "$work" && "$bin/kelvarineview" --html news.html --font "$font")
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)
chromium "${sandbox[@]}" --headless --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" \
  --force-device-scale-factor=1 --window-size=655,400 --screenshot="$docs/news_web.png" \
  "file://$work/news.html" >/dev/null 2>&1
echo "wrote docs/news_web.png"

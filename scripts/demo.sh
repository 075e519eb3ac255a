#!/usr/bin/env bash
# `make run`: runs the generator on the bundled example in a scratch folder and shows the
# ANSI screen file it wrote through kelvarineview, as the board plays it to a caller: on
# a terminal page by page (Return at each prompt, Esc or q ends), otherwise as text.
#   bash scripts/demo.sh BIN_DIR
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
demo="$root/run/demo"

rm -rf "$demo"
mkdir -p "$demo"
cp "$root"/examples/kelva.cfg "$root"/examples/Kelva.txt "$demo"/

interactive=false
[[ -t 0 && -t 1 ]] && interactive=true

# The generator's banner and "Ready !!" go to the console (standard error).
(cd "$demo" && "$bin/kelvarine")
# It leaves the cursor on row 10, above its closing rule.
printf '\n\n\n'
if $interactive; then
  printf 'The screens are written. Press Return to see the ANSI screen file as a caller does.'
  read -r -s </dev/tty
  # With no FILE the viewer plays the ANSI screen file that kelva.cfg names.
  (cd "$demo" && "$bin/kelvarineview")
  printf '\033[0m\n'
else
  (cd "$demo" && "$bin/kelvarineview" --text)
fi
echo "The example and the screen files are in $demo:"
echo "  kelva.cfg, Kelva.txt   the configuration and the news (copied from examples/)"
echo "  news.ans               the ANSI screen file"
echo "  news.asc               the plain-text screen file"
echo "Play them again with: $bin/kelvarineview $demo/news.ans"
echo "  (or --plain in $demo, --text for text, --png DIR for pictures)"

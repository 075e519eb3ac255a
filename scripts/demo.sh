#!/usr/bin/env bash
# `make run`: runs the generator on the bundled example in a scratch folder and shows the
# ANSI screen file it wrote, as a caller's ANSI terminal would show it.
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

wait_for_return() {
  if $interactive; then read -r -s </dev/tty; fi
}

# The generator's banner and "Ready !!" go to the console (standard error).
(cd "$demo" && "$bin/kelvarine")
# It leaves the cursor on row 10, above its closing rule.
printf '\n\n\n'
if $interactive; then
  printf 'The screens are written. Press Return to see the ANSI screen file, page by page.'
  wait_for_return
fi

# The board's control bytes are not for the terminal: byte 5 (page start) and byte 12
# are dropped, byte 1 waits for Return where the board would, byte 23 counts a second
# (shortened here). A caller's ANSI terminal homes the cursor when it clears the screen;
# today's terminals need to be told. Everything else is code page 437, shown as UTF-8.
iconv -f CP437 -t UTF-8 <"$demo/news.ans" | while IFS= read -r line || [[ -n $line ]]; do
  line=${line//$'\e[2J'/$'\e[2J\e[H'}
  line=${line//$'\x05'/}
  line=${line//$'\x0c'/}
  if [[ $line == *$'\x17'* ]]; then
    printf '%s' "${line//$'\x17'/}"
    if $interactive; then sleep 0.2; fi
    printf '\n'
  elif [[ $line == *$'\x01'* ]]; then
    printf '%s' "${line%%$'\x01'*}"
    wait_for_return
    printf '%s\n' "${line#*$'\x01'}"
  else
    printf '%s\n' "$line"
  fi
done
printf '\033[0m\n'
echo "The example and the screen files are in $demo:"
echo "  kelva.cfg, Kelva.txt   the configuration and the news (copied from examples/)"
echo "  news.ans               the ANSI screen file"
echo "  news.asc               the plain-text screen file"
echo "Show them again with: iconv -f CP437 -t UTF-8 < $demo/news.ans"

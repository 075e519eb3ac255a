#!/usr/bin/env bash
# Runs idle_cpu_terminal_bench in a detached tmux terminal, once for each key wait, and
# prints how much of one core each wait used while no key came.
#   bench/idle_cpu_terminal.sh BIN_DIR [SECONDS]
set -euo pipefail
bin="$1/idle_cpu_terminal_bench"
seconds="${2:-10}"
work=$(mktemp -d)
socket="kelva-idle-bench-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for mode in waitkey waitkey-clock menu; do
    tmux -L "$socket" -f /dev/null new-session -d -s "$mode" -x 80 -y 25 \
        "'$bin' $mode $seconds '$work/result'"
    limit=$(((seconds + 30) * 2)) # half-second steps
    while tmux -L "$socket" has-session -t "$mode" 2>/dev/null; do
        sleep 0.5
        limit=$((limit - 1))
        if [ "$limit" -le 0 ]; then
            echo "$mode: no result in time" >&2
            exit 1
        fi
    done
done
cat "$work/result"

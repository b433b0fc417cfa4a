#!/usr/bin/env bash
# Prints the title list and the viewer of the sample log as the terminal shows them (tmux,
# 80 x 25), for the README's pictures.
#   bash tools/screen_pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-pictures-XXXXXX")
sock="tavrin-pictures-$$"
t() { tmux -L "$sock" -f /dev/null "$@"; }
trap 't kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
cp "$build/tavrin" "$work/"
cp samples/tavrin.cfg samples/SELV1220.LOG samples/SELV.ID "$work/"
export LANG=C.UTF-8
t new-session -d -s pictures -x 80 -y 25 -c "$work" "./tavrin SELV1220.LOG; sleep 30"
t set -s escape-time 0
settle() {
  local previous="" screen=""
  for _ in $(seq 50); do
    screen=$(t capture-pane -p -t pictures)
    [ "$screen" = "$previous" ] && grep -qF -- "$1" <<<"$screen" && break
    previous=$screen
    sleep 0.1
  done
}
key() { t send-keys -t pictures "$@"; sleep 0.3; }
settle "[TAB]:SIG"
for _ in 1 2 3 4 5 6; do key Down; done
echo "title list:"
t capture-pane -p -t pictures
key Enter
settle "Ret.Title"
echo "viewer:"
t capture-pane -p -t pictures
key Escape
key Escape

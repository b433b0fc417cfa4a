#!/usr/bin/env bash
# MOUSE=ON as a user meets it, in tmux with an interactive shell: the pane reports the mouse
# in SGR form while TAVRIN has it, not once Ctrl-Z has given the terminal back to the shell,
# again after fg, and not after Esc.
#   tmux_mouse.sh TAVRIN_BINARY FIXTURES_DIR
# Exits 77 (skipped) without tmux or bash.
name=mouse
pane=job
config='MOUSE=ON'
. "$(dirname "$0")/tmux_setup.sh"

# The pane's mouse modes: reporting presses (1000) and the SGR form (1006).
mouse() { t display -p -t job '#{mouse_standard_flag}#{mouse_sgr_flag}'; }
# Waits until the modes are as given; prints what they are then.
mouse_settles() {  # mouse_settles FLAGS
  local now=""
  for _ in $(seq 100); do now=$(mouse); [ "$now" = "$1" ] && break; sleep 0.1; done
  echo "$now"
}

t new-session -d -s job -x 80 -y 25 -c "$work" "env PS1='$ ' bash --norc --noprofile -i" \; \
  set -s escape-time 0
settle '$'
check "the shell's pane reports no mouse" 00 "$(mouse)"
type_line './tavrin bbs0315.log'
settle "[TAB]:SIG"
check "reported while TAVRIN runs" 11 "$(mouse_settles 11)"

t send-keys -t job C-z
settle "Stopped"
check "not once Ctrl-Z gave the terminal back" 00 "$(mouse_settles 00)"
type_line "fg"
settle "[TAB]:SIG"
check "again after fg" 11 "$(mouse_settles 11)"

t send-keys -t job Escape
settle "Bye-Bye"
check "not after the run" 00 "$(mouse_settles 00)"

echo "mouse: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Job control as a user meets it, in tmux with an interactive shell: Ctrl-Z gives the terminal
# back (the shell's modes and screen, the cursor shown) and fg brings the screen back whole in
# the program's modes; so do a SIGTSTP and a SIGSTOP sent from outside.
#   tmux_suspend.sh TAVRIN_BINARY FIXTURES_DIR
# Exits 77 (skipped) without tmux or bash.
name=suspend
pane=job
config='; tmux suspend run'
. "$(dirname "$0")/tmux_setup.sh"

title_list_shown() {
  settle "[TAB]:SIG" && check "$1: row 1 drawn again" \
    "PROGRAM    }  123 03/14.21h TARO     Hello world" "$(row 1)"
}

t new-session -d -s job -x 80 -y 25 -c "$work" "env PS1='$ ' bash --norc --noprofile -i" \; \
  set -s escape-time 0
settle '$'
shell_state "$work/shell"
type_line 'echo $$ >shellpid; sh -c '\''echo $$ >pid; exec ./tavrin bbs0315.log'\'
title_list_shown "start"
check "start: the program's own screen" 1 "$(t display -p -t job '#{alternate_on}')"
wait_file "$work/pid"
pid=$(cat "$work/pid")

suspended() {  # suspended WHAT: the shell has the terminal back as it had it
  settle "Stopped" || return
  check "$1: shell modes" "$(cat "$work/shell")" "$(shell_state "$work/now"; cat "$work/now")"
  check "$1: cursor shown" 1 "$(t display -p -t job '#{cursor_flag}')"
  check "$1: the shell's screen" 0 "$(t display -p -t job '#{alternate_on}')"
  t send-keys -t job -l 'clear'
  t send-keys -t job Enter
  settle '$'
}

# Ctrl-Z, then fg. The shell's screen is back, with the line that started the program.
t send-keys -t job C-z
settle "Stopped"
check "Ctrl-Z: the shell's screen back" 0 "$(grep -qF "exec ./tavrin bbs0315.log" <<<"$screen"; echo $?)"
suspended "Ctrl-Z"
type_line "fg"
title_list_shown "fg after Ctrl-Z"
check "fg after Ctrl-Z: the program's own screen" 1 "$(t display -p -t job '#{alternate_on}')"
t send-keys -t job Down
sleep 0.3
settle "[TAB]:SIG"
check "keys work after fg: bar on row 2" 0 \
  "$(t capture-pane -p -e -t job -S 2 -E 2 | grep -qE $'\e\\[([0-9]+;)*7(;[0-9]+)*m'; echo $?)"

# SIGTSTP from outside.
kill -TSTP "$pid"
suspended "SIGTSTP"
type_line "fg"
title_list_shown "fg after SIGTSTP"

# SIGSTOP cannot be caught: SIGCONT alone must bring the program's modes back.
kill -STOP "$pid"
settle "Stopped"
t send-keys -t job -l 'clear'
t send-keys -t job Enter
settle '$'
type_line "fg"
title_list_shown "fg after SIGSTOP"

t send-keys -t job Escape
settle "Bye-Bye"
# The shell's screen is back as the last fg left it, the farewell written on it below.
farewell_row=$(grep -nF "== Bye-Bye!! ==" <<<"$screen" | head -1 | cut -d: -f1)
check "farewell after the suspensions" "   == Bye-Bye!! ==  [ TAVRIN.exe Ver.1.22 ]" \
  "$(row $((farewell_row - 1)))"
check "the shell's screen above the farewell" '$ fg' "$(row 0)"
check "modes after the run" "$(cat "$work/shell")" "$(shell_state "$work/end"; cat "$work/end")"

echo "suspend: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Ctrl-Z while the editor runs, in tmux with an interactive shell: the program and the editor
# stop together and the shell has its terminal back; fg brings both back, the editor goes on
# where it was, and when it ends the program takes the terminal back and draws its screen. The
# same with SIGTSTP sent to the program alone. An editor that ignores Ctrl-Z goes on, and so
# does the program, which is not stopped behind its back.
#   tmux_child_suspend.sh TAVRIN_BINARY FIXTURES_DIR
# Exits 77 (skipped) without tmux or bash.
name=child-suspend
pane=job
config='EDITOR NOTE'
. "$(dirname "$0")/tmux_setup.sh"

# The stand-in editor: shows that it runs and waits for the test's word on a FIFO, noting each
# round, and types a line into the script, which then is no script left as it was appended. It waits in open() itself and starts no child: a shell polling with sleep is found, now
# and then, waiting in vfork for a child that was stopped before its exec, and such a parent
# shows state D instead of T while the editor is in fact stopped.
mkdir "$work/bin"
cat >"$work/bin/note.com" <<'EDITOR'
#!/bin/sh
[ -e ignore-tstp ] && trap '' TSTP
echo $$ >editor.pid
echo "EDITOR UP"
read -r _ <release
printf 'A message typed\r\n' >>"$1"
echo done >editor.done
EDITOR
mkfifo "$work/release"
release() { echo go >"$work/release"; }
chmod +x "$work/bin/note.com"

state_of() { ps -o stat= -p "$1" | cut -c1; }
# The state a process settles in, as the checks see it: "stopped" once its state letter is T,
# "going on" once it is anything else (a shell script that waits in a loop is asleep most of
# the time and running now and then). Waits for it, and says what it saw last otherwise.
wait_stopped() {  # wait_stopped PID
  local now=""
  for _ in $(seq 50); do now=$(state_of "$1"); [ "$now" = T ] && { echo stopped; return; }; sleep 0.1; done
  echo "state $now"
}
wait_going_on() {  # wait_going_on PID
  local now=""
  for _ in $(seq 50); do
    now=$(state_of "$1")
    [ -n "$now" ] && [ "$now" != T ] && { echo "going on"; return; }
    sleep 0.1
  done
  echo "state $now"
}

t new-session -d -s job -x 80 -y 25 -c "$work" "env PS1='$ ' bash --norc --noprofile -i" \; \
  set -s escape-time 0
settle '$'
shell_state "$work/shell"
type_line "PATH=$work/bin:\$PATH sh -c 'echo \$\$ >pid; exec ./tavrin bbs0315.log'"
settle "[TAB]:SIG"
wait_file "$work/pid"
pid=$(cat "$work/pid")

t send-keys -t job R
settle "EDITOR UP"
wait_file "$work/editor.pid"
editor=$(cat "$work/editor.pid")
check "the editor's output on row 2" "EDITOR UP" "$(row 2)"

t send-keys -t job C-z
settle "Stopped"
check "the program stopped" stopped "$(wait_stopped "$pid")"
check "the editor stopped" stopped "$(wait_stopped "$editor")"
check "shell modes while stopped" "$(cat "$work/shell")" "$(shell_state "$work/now"; cat "$work/now")"
check "cursor shown while stopped" 1 "$(t display -p -t job '#{cursor_flag}')"

type_line "fg"
check "the program goes on waiting" "going on" "$(wait_going_on "$pid")"
check "the editor goes on" "going on" "$(wait_going_on "$editor")"
check "the editor still runs" "" "$(cat "$work/editor.done" 2>/dev/null)"

release
settle "[TAB]:SIG"
check "the title list drawn again: row 1" \
  "PROGRAM    }  123 03/14.21h TARO     Hello world" "$(row 1)"
check "the title list drawn again: row 0" \
  " BBS0315.LOG      == TAVRIN for Selvane Ver.1.22 ==                      ?:help" "$(row 0)"
check "nothing left of the editor's screen" "" "$(row 2 | grep -F EDITOR)"
t send-keys -t job Down
bar_on_row_2() {  # until row 2 is drawn in reverse: the bar moved there
  for _ in $(seq 50); do
    t capture-pane -p -e -t job -S 2 -E 2 | grep -qE $'\e\\[([0-9]+;)*7(;[0-9]+)*m' && { echo 0; return; }
    sleep 0.1
  done
  echo 1
}
check "keys work after the editor: bar on row 2" 0 "$(bar_on_row_2)"

# SIGTSTP sent to the program alone (kill -TSTP), not to its process group as Ctrl-Z is: the
# program passes it on, so that the editor stops too before the shell takes the terminal.
rm -f "$work/editor.pid" "$work/editor.done"
t send-keys -t job R
settle "EDITOR UP"
wait_file "$work/editor.pid"
editor=$(cat "$work/editor.pid")
kill -TSTP "$pid"
settle "Stopped"
check "kill -TSTP: the program stopped" stopped "$(wait_stopped "$pid")"
check "kill -TSTP: the editor stopped with it" stopped "$(wait_stopped "$editor")"
type_line "fg"
check "kill -TSTP, fg: the program goes on" "going on" "$(wait_going_on "$pid")"
check "kill -TSTP, fg: the editor goes on" "going on" "$(wait_going_on "$editor")"
release
settle "[TAB]:SIG"
check "kill -TSTP, fg: the title list drawn again" \
  "PROGRAM    }  123 03/14.21h TARO     Hello world" "$(row 1)"

# An editor that ignores the stop: Ctrl-Z stops neither, and the editor's end brings the list.
rm -f "$work/editor.pid" "$work/editor.done"
touch "$work/ignore-tstp"
t send-keys -t job R
settle "EDITOR UP"
wait_file "$work/editor.pid"
editor=$(cat "$work/editor.pid")
t send-keys -t job C-z
check "Ctrl-Z ignored by the editor: it goes on" "going on" "$(wait_going_on "$editor")"
release
settle "[TAB]:SIG"
check "Ctrl-Z ignored by the editor: the title list drawn again" \
  "PROGRAM    }  123 03/14.21h TARO     Hello world" "$(row 1)"
check "Ctrl-Z ignored by the editor: the program was not stopped" "" \
  "$(t capture-pane -p -t job | grep -F Stopped)"
rm -f "$work/ignore-tstp"

t send-keys -t job Escape
settle "Bye-Bye"
check "farewell" "   == Bye-Bye!! ==  [ TAVRIN.exe Ver.1.22 ]" "$(row 1)"
check "modes after the run" "$(cat "$work/shell")" "$(shell_state "$work/end"; cat "$work/end")"
check "the script appended" ";PROGRAM" "$(head -c 8 "$work/BBS.UP")"

echo "child suspend: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# The program in tmux, a second and widely used terminal: the title list of the worked
# example, Down, ESC, the farewell, and the pane's modes (stty -g) the same before and after.
#   tmux_smoke.sh TAVRIN_BINARY FIXTURES_DIR
# Exits 77 (skipped) without tmux or bash.
name=smoke
pane=smoke
config='; tmux smoke run'
. "$(dirname "$0")/tmux_setup.sh"

# The shell stays after the program, so that its last output stays in the pane.
cat >"$work/run.sh" <<'RUN'
stty -g >before
./tavrin bbs0315.log
echo $? >status
stty -g >after
exec sleep 60
RUN

reverse_row() {  # 0 when row $1 of the pane holds reverse video (captured alone, so that
  # no attribute is carried over from the row above)
  t capture-pane -p -e -t smoke -S "$1" -E "$1" | grep -qE $'\e\\[([0-9]+;)*7(;[0-9]+)*m'
  echo $?
}

t new-session -d -s smoke -x 80 -y 25 -c "$work" "sh ./run.sh" \; set -s escape-time 0

if settle "[TAB]:SIG"; then
  check "banner" " BBS0315.LOG      == TAVRIN for Selvane Ver.1.22 ==                      ?:help" "$(row 0)"
  check "row 1" "PROGRAM    }  123 03/14.21h TARO     Hello world" "$(row 1)"
  check "row 2" "** MAIL ** }   45 03/15.08h XYZ9876  Meeting" "$(row 2)"
  check "row 3" "PROGRAM    }  124 03/16.12h TARO     Second topic" "$(row 3)"
  check "key help" " [RET]:読む/[ESC]:終了/[R]:レス/[M]:ﾒｰﾙ/[B]:Bﾒｰﾙ/[E]:新規/[D]:fﾀﾞｳﾝ/[TAB]:SIG名" "$(row 24)"
  check "bar on row 1 at start" 0 "$(reverse_row 1)"

  t send-keys -t smoke Down
  sleep 0.3
  settle "[TAB]:SIG"
  check "bar left row 1 after Down" 1 "$(reverse_row 1)"
  check "bar on row 2 after Down" 0 "$(reverse_row 2)"

  t send-keys -t smoke Escape
  for _ in $(seq 50); do [ -s "$work/after" ] && break; sleep 0.1; done
  settle "Bye-Bye"
  check "exit status" 0 "$(cat "$work/status" 2>/dev/null)"
  check "farewell" "   == Bye-Bye!! ==  [ TAVRIN.exe Ver.1.22 ]" "$(row 1)"
  check "cursor" "3,0" "$(t display -p -t smoke '#{cursor_y},#{cursor_x}')"
  check "stty -g after the run" "$(cat "$work/before")" "$(cat "$work/after" 2>/dev/null)"
fi

echo "smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# The program in tmux, a second and widely used terminal: the title list of the worked
# example, Down, ESC, the farewell, and the pane's modes (stty -g) the same before and after.
#   tmux_smoke.sh TAVRIN_BINARY FIXTURES_DIR
# Exits 77 (skipped) without tmux.
set -u
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
binary=$1
fixtures=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-tmux-XXXXXX")
sock="tavrin-e2e-$$"
export LANG=C.UTF-8
t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { t kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

cp "$binary" "$work/tavrin"
printf '; tmux smoke run\r\n' >"$work/tavrin.cfg"
cp "$fixtures/bbs0315.log" "$fixtures/BBS.ID" "$work/"
# The shell stays after the program, so that its last output stays in the pane.
cat >"$work/run.sh" <<'RUN'
stty -g >before
./tavrin bbs0315.log
echo $? >status
stty -g >after
exec sleep 60
RUN

passed=0
failed=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED %s\n  expected: [%s]\n  actual:   [%s]\n' "$1" "$2" "$3"
  fi
}
row() { sed -n "$(($1 + 1))p" <<<"$screen"; }
# Captures until two captures 100 ms apart agree and the pane shows $1 somewhere.
settle() {
  local previous="" tries=0
  while [ $tries -lt 100 ]; do
    screen=$(t capture-pane -p -t smoke)
    if [ "$screen" = "$previous" ] && grep -qF -- "$1" <<<"$screen"; then return 0; fi
    previous=$screen
    tries=$((tries + 1))
    sleep 0.1
  done
  echo "the pane never showed [$1]:"
  printf '%s\n' "$screen"
  return 1
}
reverse_row() {  # 0 when row $1 of the pane holds reverse video (captured alone, so that
  # no attribute is carried over from the row above)
  t capture-pane -p -e -t smoke -S "$1" -E "$1" | grep -qE $'\e\\[([0-9]+;)*7(;[0-9]+)*m'
  echo $?
}

t new-session -d -s smoke -x 80 -y 25 -c "$work" "sh ./run.sh" \; set -s escape-time 0

if settle "[TAB]:SIG"; then
  check "banner" " BBS0315.LOG      == TAVRIN for Selvane Ver.1.22 ==" "$(row 0)"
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
else
  failed=$((failed + 1))
fi

echo "smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

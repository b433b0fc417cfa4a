# What the tmux checks share, sourced by each of them after it has set:
#   name    the check's name (its tmux server's socket and its work directory)
#   pane    the tmux session the program runs in
#   config  the configuration's one line
# and with "$@" still the check's arguments, TAVRIN_BINARY FIXTURES_DIR. Gives a work
# directory with the program, its configuration, the worked example's log and its ID file, a
# tmux server of its own (t), the checks and their counts, and the waits on the pane.
# Exits 77 (skipped) without tmux or bash.
set -u
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
command -v bash >/dev/null 2>&1 || { echo "bash is not installed: skipped"; exit 77; }
# The program built with the checks, or the one TAVRIN_E2E_PROGRAM names (an installed one).
binary=${TAVRIN_E2E_PROGRAM:-$1}
fixtures=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-tmux-XXXXXX")
sock="tavrin-$name-$$"
export LANG=C.UTF-8
# The read marks of the checks stay in the work directory.
export XDG_STATE_HOME="$work/state"
t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { t kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

cp "$binary" "$work/tavrin"
printf '%s\r\n' "$config" >"$work/tavrin.cfg"
cp "$fixtures/bbs0315.log" "$fixtures/BBS.ID" "$work/"

. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
# Captures until two captures 100 ms apart agree and the pane shows $1 somewhere; counts a
# failure when it never does.
settle() {
  local previous="" tries=0
  while [ $tries -lt 100 ]; do
    screen=$(t capture-pane -p -t "$pane")
    if [ "$screen" = "$previous" ] && grep -qF -- "$1" <<<"$screen"; then return 0; fi
    previous=$screen
    tries=$((tries + 1))
    sleep 0.1
  done
  echo "the pane never showed [$1]:"
  printf '%s\n' "$screen"
  failed=$((failed + 1))
  return 1
}
row() { sed -n "$(($1 + 1))p" <<<"$screen"; }
type_line() { t send-keys -t "$pane" -l "$1"; t send-keys -t "$pane" Enter; }
wait_file() { for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }
# The shell's own modes while it waits at its prompt.
shell_state() {  # shell_state FILE
  rm -f "$1"
  type_line "stty -g >$1"
  wait_file "$1"
}

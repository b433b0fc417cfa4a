#!/usr/bin/env bash
# Installs TAVRIN as a user would and runs the installed program on the sample log in tmux:
#   1. a build for the default prefix installed with `cmake --install --prefix DIR`: every
#      file under DIR, the program run from there with only the installed configuration, then
#      with a user's ($HOME/.config, $XDG_CONFIG_HOME); without any, the message names the
#      places looked in;
#   2. a build for /usr staged with DESTDIR: /usr's files and /etc/tavrin.cfg under the
#      staging directory and nowhere else, the staged program run on the sample log;
#   3. the bash completion, loaded by bash-completion: options and logs of any case; the fish
#      completion the same, and the zsh completion found by compinit (where they are
#      installed).
#   install_test.sh SOURCE_DIR
# Exits 77 (skipped) without tmux or cmake, or when TAVRIN_SKIP_INSTALL_TEST is set.
set -u
[ -z "${TAVRIN_SKIP_INSTALL_TEST:-}" ] || { echo "skipped: TAVRIN_SKIP_INSTALL_TEST"; exit 77; }
for tool in tmux cmake; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-install-XXXXXX")
work=$(cd "$work" && pwd -P)
export LANG=C.UTF-8
sock="tavrin-install-$$"
t() { tmux -L "$sock-$run" -f /dev/null "$@"; }
cleanup() {
  for run in one two three four five; do t kill-server >/dev/null 2>&1; done
  rm -rf "$work"
}
trap cleanup EXIT
# A run cut short (Ctrl-C, a timeout) still cleans up.
trap 'exit 1' INT TERM HUP

. "$(dirname "$0")/../support/checks.sh"
build() {  # build DIR [CMAKE ARGS...]
  local dir=$1
  shift
  cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF \
    -DTAVRIN_WERROR=OFF "$@" >"$dir.log" 2>&1 &&
    cmake --build "$dir" -j "$(nproc)" --target tavrin >>"$dir.log" 2>&1 ||
    { cat "$dir.log"; return 1; }
}
# Runs the program in a pane of its own server and prints row 1 of the title list.
first_row() {  # first_row RUN PROGRAM ENV...
  run=$1
  local program=$2
  shift 2
  t new-session -d -s run -x 80 -y 25 -c "$work/logs" \
    "env -i TERM=xterm-256color LANG=C.UTF-8 PATH=/usr/bin:/bin $* $program SELV1220.LOG; sleep 30"
  local screen="" tries=0
  while [ $tries -lt 100 ]; do
    screen=$(t capture-pane -p -t run)
    grep -qF "[TAB]:SIG" <<<"$screen" && break
    tries=$((tries + 1))
    sleep 0.1
  done
  t send-keys -t run Escape
  sed -n 2p <<<"$screen"
}
begins() {  # begins NAME PREFIX ACTUAL
  if [[ "$3" == "$2"* ]]; then check "$1" "$2" "$2"; else check "$1" "$2..." "$3"; fi
}

mkdir -p "$work/logs"
cp "$source/samples/SELV1220.LOG" "$source/samples/SELV.ID" "$work/logs/"
telegram="@@ 電報 @@ }"
mail="** MAIL ** }"
installed=(bin/tavrin etc/tavrin.cfg share/man/man1/tavrin.1
  share/bash-completion/completions/tavrin share/zsh/vendor-completions/_tavrin
  share/fish/vendor_completions.d/tavrin.fish share/doc/tavrin/README.md share/doc/tavrin/LICENSE)

# 1. The default prefix, installed elsewhere at install time, as into ~/.local without root.
prefix="$work/prefix"
if build "$work/build-prefix"; then
  cmake --install "$work/build-prefix" --prefix "$prefix" >/dev/null
  for file in "${installed[@]}"; do
    check "installed: $file" yes "$(exists "$prefix/$file")"
  done
  check "nothing installed outside the prefix" "" \
    "$(grep -v "^$prefix/" "$work/build-prefix/install_manifest.txt")"
  check "no configuration in bin" no "$(exists "$prefix/bin/tavrin.cfg")"
  check "the installed configuration leaves TMP_DIR and EDITOR to the user's environment" "" \
    "$(grep -a '^TMP_DIR\|^EDITOR' "$prefix/etc/tavrin.cfg")"
  begins "the installed configuration is read" "$telegram" \
    "$(first_row one "$prefix/bin/tavrin" HOME="$work/nohome")"
  mkdir -p "$work/home/.config/tavrin"
  printf 'TELEG=NO\r\n' >"$work/home/.config/tavrin/tavrin.cfg"
  begins "the user's configuration wins" "$mail" \
    "$(first_row two "$prefix/bin/tavrin" HOME="$work/home")"
  mkdir -p "$work/xdg/tavrin"
  printf 'TELEG=NO\r\n' >"$work/xdg/tavrin/tavrin.cfg"
  begins "XDG_CONFIG_HOME names the user's directory" "$mail" \
    "$(first_row three "$prefix/bin/tavrin" HOME="$work/nohome" XDG_CONFIG_HOME="$work/xdg")"
  check "--version" "tavrin 1.22" "$("$prefix/bin/tavrin" --version | head -1)"
  check "--version names the licence" yes \
    "$("$prefix/bin/tavrin" --version | grep -q 'MIT License' && echo yes)"

  mv "$prefix/etc/tavrin.cfg" "$prefix/etc/moved.cfg"
  message=$(cd "$work/logs" && env -i HOME="$work/nohome" "$prefix/bin/tavrin" SELV1220.LOG 2>&1)
  status=$?
  check "without a configuration: status 1" 1 "$status"
  check "without a configuration: the places looked in, in order" \
    "$(printf '  %s: No such file or directory\n' "$prefix/bin/tavrin.cfg" \
      "$work/nohome/.config/tavrin/tavrin.cfg" "$prefix/etc/tavrin.cfg")" \
    "$(grep '^  ' <<<"$message")"
  mv "$prefix/etc/moved.cfg" "$prefix/etc/tavrin.cfg"
else
  failed=$((failed + 1))
fi

# 2. The prefix /usr, staged: the configuration goes to /etc, both under DESTDIR.
stage="$work/stage"
if build "$work/build-usr" -DCMAKE_INSTALL_PREFIX=/usr; then
  DESTDIR="$stage" cmake --install "$work/build-usr" >/dev/null
  check "staged: /usr/bin/tavrin" yes "$(exists "$stage/usr/bin/tavrin")"
  check "staged: /etc/tavrin.cfg" yes "$(exists "$stage/etc/tavrin.cfg")"
  check "staged: no /usr/etc" no "$(exists "$stage/usr/etc")"
  check "staged: the manual page" yes "$(exists "$stage/usr/share/man/man1/tavrin.1")"
  check "staged: the completion" yes \
    "$(exists "$stage/usr/share/bash-completion/completions/tavrin")"
  while read -r file; do
    check "staged under DESTDIR: $file" yes "$(exists "$stage$file")"
  done <"$work/build-usr/install_manifest.txt"
  check "nothing but /usr and /etc staged" "etc usr" "$(ls "$stage" | paste -sd " ")"
  # Staged, its /etc is not the machine's: the user's copy of it stands in.
  mkdir -p "$work/stagehome/.config/tavrin"
  cp "$stage/etc/tavrin.cfg" "$work/stagehome/.config/tavrin/"
  begins "staged: runs on the sample log" "$telegram" \
    "$(first_row four "$stage/usr/bin/tavrin" HOME="$work/stagehome")"
else
  failed=$((failed + 1))
fi

# 3. The completion, as bash-completion loads it.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  mkdir -p "$work/complete/sub"
  touch "$work/complete/A.LOG" "$work/complete/b.log" "$work/complete/c.Log" \
    "$work/complete/-d.log" "$work/complete/notes.txt"
  complete_words() {  # complete_words WORD... : what TAB offers for the last word
    (cd "$work/complete" && bash --norc --noprofile -c '
      . /usr/share/bash-completion/bash_completion
      . "$0"
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
      COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _tavrin tavrin "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' "$source/completion/tavrin" "$@")
  }
  check "completion: options" "-- --export= --help --version" "$(complete_words tavrin --)"
  # A line as typed, split into words as readline splits it: at blanks and after "=".
  complete_line() {
    (cd "$work/complete" && bash --norc --noprofile -c '
      . /usr/share/bash-completion/bash_completion
      . "$0"
      COMP_LINE="$1"; COMP_POINT=${#COMP_LINE}
      read -ra COMP_WORDS <<< "${COMP_LINE//=/ = }"
      [[ $COMP_LINE == *[\ =] ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _tavrin tavrin "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
      printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' "$source/completion/tavrin" "$1")
  }
  check "completion: the export's formats" "jsonl text" "$(complete_line 'tavrin --export=')"
  check "completion: a format begun" "jsonl" "$(complete_line 'tavrin --export=j')"
  check "completion: a format as the next word" "jsonl text" "$(complete_line 'tavrin --export ')"
  check "completion: a second log" "-d.log A.LOG b.log c.Log sub" \
    "$(complete_words tavrin A.LOG '')"
  check "completion: --v" "--version" "$(complete_words tavrin --v)"
  check "completion: logs of any case and directories" "-d.log A.LOG b.log c.Log sub" \
    "$(complete_words tavrin '')"
  check "completion: after --, a log that begins with -" "-d.log" \
    "$(complete_words tavrin -- -)"
else
  echo "bash-completion is not installed: the completion is not tried"
fi
if command -v fish >/dev/null 2>&1; then
  fish_words() {  # fish_words LINE : what TAB offers, without the descriptions
    (cd "$work/complete" && fish --no-config -c 'source $argv[1]; complete -C $argv[2]' \
      "$source/completion/tavrin.fish" "$1" | cut -f1 | sort | paste -sd " ")
  }
  check "fish completion: options" "--export --help --version" "$(fish_words 'tavrin --')"
  check "fish completion: the export's formats" "--export=jsonl --export=text" \
    "$(fish_words 'tavrin --export=')"
  check "fish completion: logs of any case and directories" "-d.log A.LOG b.log c.Log sub/" \
    "$(fish_words 'tavrin ')"
else
  echo "fish is not installed: its completion is not tried"
fi
if command -v zsh >/dev/null 2>&1; then
  check "zsh completion: compinit binds it to tavrin" "_tavrin" \
    "$(zsh -fc 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -d "$2"
      print -r -- ${_comps[tavrin]}' zsh "$source/completion" "$work/zcompdump")"
  check "zsh completion: it parses" "" "$(zsh -n "$source/completion/_tavrin" 2>&1)"
else
  echo "zsh is not installed: its completion is not tried"
fi

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Installs TAVRIN as a user would and runs the installed program on the sample log in tmux:
#   1. a build for a scratch prefix, `cmake --install`, the program run once with only the
#      installed configuration and once with a user's ($XDG_CONFIG_HOME);
#   2. a build for /usr, `cpack -G DEB`, the package unpacked into a scratch root (dpkg -x)
#      and its program run on the sample log.
#   install_test.sh SOURCE_DIR
# Exits 77 (skipped) without tmux, dpkg-deb or cpack, or when TAVRIN_SKIP_INSTALL_TEST is set.
set -u
[ -z "${TAVRIN_SKIP_INSTALL_TEST:-}" ] || { echo "skipped: TAVRIN_SKIP_INSTALL_TEST"; exit 77; }
for tool in tmux dpkg-deb cpack cmake; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-install-XXXXXX")
export LANG=C.UTF-8
sock="tavrin-install-$$"
t() { tmux -L "$sock-$run" -f /dev/null "$@"; }
cleanup() {
  for run in one two three four; do t kill-server >/dev/null 2>&1; done
  rm -rf "$work"
}
trap cleanup EXIT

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
build() {  # build DIR PREFIX
  cmake -S "$source" -B "$1" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DTAVRIN_TESTS=OFF -DTAVRIN_WERROR=OFF >"$1.log" 2>&1 &&
    cmake --build "$1" -j "$(nproc)" --target tavrin >>"$1.log" 2>&1 ||
    { cat "$1.log"; return 1; }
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

# 1. A scratch prefix.
prefix="$work/prefix"
if build "$work/build-prefix" "$prefix"; then
  cmake --install "$work/build-prefix" >/dev/null
  check "program in the prefix's bin" yes "$([ -x "$prefix/bin/tavrin" ] && echo yes)"
  check "configuration in the prefix's etc" yes "$([ -f "$prefix/etc/tavrin.cfg" ] && echo yes)"
  check "no configuration in bin" no "$([ -e "$prefix/bin/tavrin.cfg" ] && echo yes || echo no)"
  check "manual page" yes "$([ -f "$prefix/share/man/man1/tavrin.1" ] && echo yes)"
  begins "installed configuration read" "$telegram" \
    "$(first_row one "$prefix/bin/tavrin" HOME="$work/nohome")"
  mkdir -p "$work/home/.config/tavrin"
  printf 'TELEG=NO\r\n' >"$work/home/.config/tavrin/tavrin.cfg"
  begins "the user's configuration wins" "$mail" \
    "$(first_row two "$prefix/bin/tavrin" HOME="$work/home")"
  mkdir -p "$work/xdg/tavrin"
  printf 'TELEG=NO\r\n' >"$work/xdg/tavrin/tavrin.cfg"
  begins "XDG_CONFIG_HOME names the user's directory" "$mail" \
    "$(first_row three "$prefix/bin/tavrin" HOME="$work/nohome" XDG_CONFIG_HOME="$work/xdg")"
  check "--version" "tavrin 1.22" "$("$prefix/bin/tavrin" --version)"
else
  failed=$((failed + 1))
fi

# 2. The Debian package, for /usr.
if build "$work/build-deb" /usr; then
  (cd "$work/build-deb" && cpack -G DEB >cpack.log 2>&1) || cat "$work/build-deb/cpack.log"
  deb=$(ls "$work"/build-deb/tavrin_*.deb 2>/dev/null | head -1)
  check "package built" yes "$([ -n "$deb" ] && echo yes)"
  if [ -n "$deb" ]; then
    root="$work/root"
    dpkg-deb -x "$deb" "$root"
    check "package: configuration in /etc" yes "$([ -f "$root/etc/tavrin.cfg" ] && echo yes)"
    check "package: conffile" "/etc/tavrin.cfg" "$(dpkg-deb -I "$deb" conffiles 2>/dev/null)"
    check "package: manual page" yes "$([ -f "$root/usr/share/man/man1/tavrin.1" ] && echo yes)"
    check "package: README" yes "$([ -f "$root/usr/share/doc/tavrin/README.md" ] && echo yes)"
    # Unpacked, its /etc is not the machine's: the user's copy of it stands in.
    mkdir -p "$work/debhome/.config/tavrin"
    cp "$root/etc/tavrin.cfg" "$work/debhome/.config/tavrin/"
    begins "package: runs on the sample log" "$telegram" \
      "$(first_row four "$root/usr/bin/tavrin" HOME="$work/debhome")"
  fi
else
  failed=$((failed + 1))
fi

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

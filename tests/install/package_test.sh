#!/usr/bin/env bash
# The Debian package as a packager and a user meet it; CI runs it as root, since it installs
# the package on the machine and removes it again:
#   1. a clean clone of the committed tree in a scratch directory, its upstream tarball made
#      from it, built there with dpkg-buildpackage -us -uc as a user who is not root
#      ($TAVRIN_BUILD_USER, else nobody), as Debian's build daemons build: the source package
#      in the 3.0 (quilt) format and the .deb files land beside the clone, not in the source;
#   2. lintian --fail-on error,warning on the source and binary packages, the -dbgsym package
#      present, the C++ runtime a shared library;
#   3. dpkg -i; the program, the conffile /etc/tavrin.cfg, the manual page, the completions;
#      the smoke test of debian/tests run on the installed program;
#   4. the program run in tmux as a user who is not root (nobody), with a configuration of
#      their own in ~/.config/tavrin/tavrin.cfg;
#   5. dpkg -r keeps the changed conffile, dpkg --purge leaves nothing of the package, and
#      the user's own configuration stays theirs.
#   [TAVRIN_BUILD_USER=NAME] [TAVRIN_JOBS=N] package_test.sh SOURCE_DIR
# Exits 77 (skipped) when not root or without the packaging tools.
set -u
source=$(cd "$1" && pwd -P)
[ "$(id -u)" = 0 ] || { echo "needs root (it installs the package): skipped"; exit 77; }
for tool in dpkg-buildpackage dh lintian tmux setpriv git jq; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
if dpkg-query -W -f='${Status}\n' tavrin 2>/dev/null | grep -qv not-installed; then
  echo "tavrin is installed on this machine already; purge it first (dpkg --purge tavrin)"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-package-XXXXXX")
work=$(cd "$work" && pwd -P)
chmod 755 "$work"
export LANG=C.UTF-8
sock="tavrin-package-$$"
t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  t kill-server >/dev/null 2>&1
  dpkg-query -W tavrin >/dev/null 2>&1 && dpkg --purge tavrin >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
# A run cut short (Ctrl-C, a timeout) still cleans up.
trap 'exit 1' INT TERM HUP

. "$(dirname "$0")/../support/checks.sh"
finish() {
  echo "package: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# 1. Built from a clean clone, out of the source tree, by a user who is not root: root would
# pass over a permission that the program or its tests get wrong.
git clone -q "$source" "$work/tavrin" || { echo "no clone"; exit 1; }
version=$(cd "$work/tavrin" && dpkg-parsechangelog -S Version)
# The upstream tarball holds the tree without the packaging, as an upstream release would.
git -C "$work/tavrin" archive --prefix="tavrin-${version%-*}/" HEAD -- . ':(exclude)debian' |
  gzip -n >"$work/tavrin_${version%-*}.orig.tar.gz"
builder=${TAVRIN_BUILD_USER:-nobody}
uid=$(id -u "$builder") && gid=$(id -g "$builder") || { echo "no user $builder"; exit 1; }
check "the package is built by a user who is not root" yes "$([ "$uid" != 0 ] && echo yes)"
mkdir -p "$work/build-home"
chown -R "$uid:$gid" "$work"
as_builder() {
  setpriv --reuid="$uid" --regid="$gid" --init-groups \
    env -i HOME="$work/build-home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    DEB_BUILD_OPTIONS="parallel=${TAVRIN_JOBS:-$(nproc)}" "$@"
}
echo "building the package in $work as $builder"
if ! (cd "$work/tavrin" && as_builder dpkg-buildpackage -us -uc >"$work/build.log" 2>&1); then
  tail -50 "$work/build.log"
  check "dpkg-buildpackage" 0 1
  finish
fi
deb=$(ls "$work"/tavrin_*_*.deb)
check "the source package: 3.0 (quilt), version 1.22-1" "3.0 (quilt) 1.22-1" \
  "$(sed -n 's/^Format: //p; s/^Version: //p' "$work"/tavrin_*.dsc | paste -sd " ")"
check "the -dbgsym package" yes "$(ls "$work"/tavrin-dbgsym_*.*deb >/dev/null 2>&1 && echo yes)"
(cd "$work/tavrin" && as_builder debian/rules clean >/dev/null 2>&1)
check "debian/rules clean leaves the clone as it was" "" \
  "$(git -c safe.directory="$work/tavrin" -C "$work/tavrin" status --porcelain --ignored)"

# 2. lintian, on the binary packages and the .changes.
if as_builder lintian --fail-on error,warning "$work"/tavrin_*.changes >"$work/lintian.log" 2>&1; then
  check "lintian" passed passed
else
  cat "$work/lintian.log"
  check "lintian" passed failed
fi
check "package: the binary is stripped" yes \
  "$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/tavrin >"$work/tavrin.bin" &&
    ! readelf -S "$work/tavrin.bin" | grep -q '\.debug_info' && echo yes)"
check "package: bind now and PIE" "NOW PIE" \
  "$(readelf -d "$work/tavrin.bin" | sed -n 's/.*Flags: //p' | tr -s ' ' | sed 's/ $//')"
check "package: relro" yes "$(readelf -l "$work/tavrin.bin" | grep -q GNU_RELRO && echo yes)"
check "package: fortified" yes "$(nm -D "$work/tavrin.bin" | grep -q '__.*_chk' && echo yes)"
check "package: the shared C++ runtime, and a dependency on it" "libstdc++.so.6 yes" \
  "$(readelf -d "$work/tavrin.bin" | sed -n 's/.*NEEDED.*\[\(libstdc++[^]]*\)\]/\1/p') $(
    dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' && echo yes)"

# 3. Installed.
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || cat "$work/dpkg.log"
check "installed" "install ok installed" "$(dpkg-query -W -f='${Status}' tavrin 2>&1)"
check "the conffile" "/etc/tavrin.cfg" \
  "$(dpkg-query -W -f='${Conffiles}' tavrin | awk 'NF {print $1}')"
check "the manual page, compressed" "/usr/share/man/man1/tavrin.1.gz" "$(man -w tavrin 2>&1)"
check "the completion" yes "$(exists /usr/share/bash-completion/completions/tavrin)"
check "the zsh completion" yes "$(exists /usr/share/zsh/vendor-completions/_tavrin)"
check "the fish completion" yes "$(exists /usr/share/fish/vendor_completions.d/tavrin.fish)"
check "the copyright" yes \
  "$(grep -q '^License: Expat' /usr/share/doc/tavrin/copyright && echo yes)"
check "--version" "tavrin 1.22" "$(tavrin --version | head -1)"
dpkg -L tavrin | sort >"$work/files"
# The smoke test of debian/tests/control, as autopkgtest runs it: in the source tree, with a
# scratch directory of its own.
mkdir -p "$work/smoke"
check "debian/tests/smoke on the installed package" "smoke: passed" \
  "$(cd "$work/tavrin" && AUTOPKGTEST_TMP="$work/smoke" sh debian/tests/smoke 2>&1)"

# 4. Run by a user who is not root, with a configuration of their own: telegrams left out,
# the work files in /tmp as the installed one has them.
home="$work/home"
mkdir -p "$home/.config/tavrin" "$work/logs"
{ printf 'TELEG=NO\r\n'; cat /etc/tavrin.cfg; } >"$home/.config/tavrin/tavrin.cfg"
cp "$source/samples/SELV1220.LOG" "$source/samples/SELV.ID" "$work/logs/"
chown -R 65534:65534 "$home" "$work/logs"
t new-session -d -s run -x 80 -y 25 -c "$work/logs" \
  "setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME=$home TERM=xterm-256color \
   LANG=C.UTF-8 PATH=/usr/bin:/bin tavrin SELV1220.LOG; echo \$? >$work/status; sleep 30"
screen=""
for _ in $(seq 100); do
  screen=$(t capture-pane -p -t run)
  grep -qF "[TAB]:SIG" <<<"$screen" && break
  sleep 0.1
done
row=$(sed -n 2p <<<"$screen")
check "as nobody, with ~/.config/tavrin/tavrin.cfg: the title list without telegrams" \
  "** MAIL ** }" "${row:0:12}"
t send-keys -t run Escape
for _ in $(seq 100); do
  [ -s "$work/status" ] && break
  sleep 0.1
done
check "as nobody: left with Esc, status 0" 0 "$(cat "$work/status" 2>/dev/null)"
t kill-server >/dev/null 2>&1

# 5. Removed, then purged.
echo "; the administrator's change" >>/etc/tavrin.cfg
dpkg -r tavrin >/dev/null 2>&1
check "removed: the changed conffile is kept" yes \
  "$(grep -q "administrator's change" /etc/tavrin.cfg && echo yes)"
check "removed: the program is gone" no "$(exists /usr/bin/tavrin)"
dpkg --purge tavrin >/dev/null 2>&1
check "purged" "" "$(dpkg-query -W -f='${Status}' tavrin 2>/dev/null)"
left=""
while read -r path; do
  # Directories that other packages share stay; everything of the package's own goes.
  case $path in
    /. | /etc | /usr | /usr/bin | /usr/share | /usr/share/doc | /usr/share/man | \
      /usr/share/man/man1 | /usr/share/bash-completion | /usr/share/bash-completion/completions | \
      /usr/share/zsh | /usr/share/zsh/vendor-completions | /usr/share/fish | \
      /usr/share/fish/vendor_completions.d | /usr/share/lintian | /usr/share/lintian/overrides)
      continue ;;
  esac
  [ -e "$path" ] || [ -L "$path" ] && left="$left $path"
done <"$work/files"
check "purged: nothing of the package is left" "" "$left"
check "purged: the conffile is gone" no "$(exists /etc/tavrin.cfg)"
check "purged: the user's own configuration stays" yes \
  "$(exists "$home/.config/tavrin/tavrin.cfg")"
finish

#!/usr/bin/env bash
# The Debian package as Debian's build daemons build it: in a minimal bookworm chroot
# (debootstrap --variant=buildd) that holds only the build dependencies of debian/control, a
# clean clone of the committed tree built with dpkg-buildpackage -us -uc -b by a user of the
# chroot who is not root, its unit tests run by the build.
#   [TAVRIN_MIRROR=URL] [TAVRIN_JOBS=N] chroot_package_test.sh SOURCE_DIR
# Exits 77 (skipped) when not root, without debootstrap, or when no chroot can be made (no
# mirror to reach).
set -u
source=$(cd "$1" && pwd -P)
[ "$(id -u)" = 0 ] || { echo "needs root (debootstrap, chroot): skipped"; exit 77; }
for tool in debootstrap git; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
mirror=${TAVRIN_MIRROR:-http://deb.debian.org/debian}
root=$(mktemp -d /var/tmp/tavrin-chroot-XXXXXX)
chmod 755 "$root"  # the chroot's /, which its users must enter
cleanup() {
  mountpoint -q "$root/dev/pts" && umount "$root/dev/pts"
  mountpoint -q "$root/proc" && umount "$root/proc"
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

. "$(dirname "$0")/../support/checks.sh"
finish() {
  echo "chroot package: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

echo "making a bookworm chroot in $root"
if ! debootstrap --variant=buildd bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1; then
  tail -5 "$root.debootstrap.log"
  rm -f "$root.debootstrap.log"
  echo "no chroot could be made from $mirror: skipped"
  exit 77
fi
rm -f "$root.debootstrap.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# /proc, and pseudo-terminals of the chroot's own for the tests of the terminal, as the build
# daemons' chroots have them.
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/pts"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
rm -f "$root/dev/ptmx"
ln -s pts/ptmx "$root/dev/ptmx"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

git clone -q "$source" "$root/build/tavrin" || { echo "no clone"; exit 1; }
if ! in_root sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get build-dep -y -qq /build/tavrin' >"$root/build/deps.log" 2>&1; then
  tail -20 "$root/build/deps.log"
  check "the build dependencies of debian/control install" 0 1
  finish
fi
in_root useradd -m builder
chown -R "$(in_root id -u builder):$(in_root id -g builder)" "$root/build"
jobs=${TAVRIN_JOBS:-$(nproc)}
if in_root runuser -u builder -- env DEB_BUILD_OPTIONS="parallel=$jobs" \
  sh -c 'cd /build/tavrin && dpkg-buildpackage -us -uc -b' >"$root/build/build.log" 2>&1; then
  check "built as a user who is not root, with only the build dependencies" yes yes
else
  tail -50 "$root/build/build.log"
  check "built as a user who is not root, with only the build dependencies" yes no
fi
check "the package" yes "$(ls "$root"/build/tavrin_*.deb >/dev/null 2>&1 && echo yes)"
finish

# Debian packages the build and the tests need; sourced by the other scripts.
# passwd (useradd) and util-linux (flock), essential packages, for the tests of a second user
# and of the lock.
TAVRIN_PACKAGES="cmake g++ make pkg-config libgtest-dev libgmock-dev googletest libvterm-dev nlohmann-json3-dev libncurses-dev jq tmux locales
  bash bash-completion dpkg-dev man-db groff-base vim passwd util-linux"
# The Emacs check runs where Emacs could be installed and is skipped elsewhere.
TAVRIN_OPTIONAL_PACKAGES="emacs-nox"
# And what building and checking the Debian package needs (tests/install/package_test.sh).
TAVRIN_PACKAGE_TOOLS="build-essential debhelper lintian"
# And what fuzz/run needs besides: clang with libFuzzer and the sanitizers' runtime.
TAVRIN_FUZZ_PACKAGES="clang libclang-rt-14-dev"

# Installs what is missing when run as root; otherwise only says what is missing.
tavrin_install_missing() {
  local missing=""
  for p in $TAVRIN_PACKAGES "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  if [ "$(id -u)" = 0 ]; then
    for p in $TAVRIN_OPTIONAL_PACKAGES; do
      dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
      apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null ||
        echo "$p could not be installed: its checks are skipped" >&2
    done
  fi
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  else
    echo "Missing Debian packages:$missing (run as root, or: sudo apt-get install$missing)" >&2
    return 1
  fi
}

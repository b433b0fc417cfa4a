# Debian packages the build and the tests need; sourced by the other scripts.
# What building the program alone needs (tools/try.sh; libncurses-dev for the terminfo
# reader), and what running it needs besides: sensible-editor, and vi where the user has no
# editor of their own.
TAVRIN_BUILD_PACKAGES="cmake g++ make nlohmann-json3-dev libncurses-dev"
TAVRIN_RUN_PACKAGES="sensible-utils vim"
# passwd (useradd) and util-linux (flock), essential packages, for the tests of a second user
# and of the lock; mandoc for the manual page's lint; zsh and fish for their completions;
# libicu-dev for the normal forms the search's folding is checked against.
TAVRIN_PACKAGES="$TAVRIN_BUILD_PACKAGES $TAVRIN_RUN_PACKAGES pkg-config libgtest-dev libgmock-dev
  googletest libvterm-dev libicu-dev jq tmux locales bash bash-completion dpkg-dev man-db groff-base
  passwd util-linux mandoc zsh fish"
# The Emacs check runs where Emacs could be installed and is skipped elsewhere.
TAVRIN_OPTIONAL_PACKAGES="emacs-nox"
# And what building and checking the Debian package needs (tests/install/package_test.sh,
# chroot_package_test.sh).
TAVRIN_PACKAGE_TOOLS="build-essential debhelper lintian debootstrap"
# And what fuzz/run needs besides: clang with libFuzzer and the sanitizers' runtime.
TAVRIN_FUZZ_PACKAGES="clang libclang-rt-14-dev"

# Installs those of the packages named that are missing when run as root; otherwise only
# says what is missing.
tavrin_install_packages() {
  local missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  else
    echo "Missing Debian packages:$missing (run as root, or: sudo apt-get install$missing)" >&2
    return 1
  fi
}

# What the build and the tests need, and as root the optional packages where they install.
tavrin_install_missing() {
  if [ "$(id -u)" = 0 ]; then
    for p in $TAVRIN_OPTIONAL_PACKAGES; do
      dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
      apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null ||
        echo "$p could not be installed: its checks are skipped" >&2
    done
  fi
  tavrin_install_packages $TAVRIN_PACKAGES "$@"
}

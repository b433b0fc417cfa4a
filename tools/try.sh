#!/usr/bin/env bash
# Builds TAVRIN and starts it on the sample capture log.
# As root it installs the Debian packages that the build and the run need first (not the
# tests': the build directory is its own, without them).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
tavrin_install_packages $TAVRIN_BUILD_PACKAGES $TAVRIN_RUN_PACKAGES
cmake -S . -B build-try -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_TESTS=OFF >/dev/null
cmake --build build-try -j "$(nproc)" --target tavrin
cd samples
exec ../build-try/tavrin SELV1220.LOG

#!/usr/bin/env bash
# Builds TAVRIN and runs every test.
#   bash tools/test.sh [BUILD_DIR] [extra cmake arguments...]
# As root it installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
tavrin_install_missing
build="${1:-build}"
shift || true
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Builds TAVRIN and starts it on the sample capture log.
# As root it installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
tavrin_install_missing
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tavrin
cd samples
exec ../build/tavrin SELV1220.LOG

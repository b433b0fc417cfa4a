#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The layers, from the
# bottom: text, platform, then console and index side by side, common, requests, screens, shell.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A rank=([text]=0 [platform]=1 [console]=2 [index]=2 [common]=3 [requests]=4 [screens]=5
                 [shell]=6)
status=0
while IFS= read -r file; do
  from="${file#src/}"
  from="${from%%/*}"
  [ -n "${rank[$from]:-}" ] || { echo "$file: folder $from has no layer"; status=1; continue; }
  while IFS= read -r to; do
    [ "$to" = "$from" ] && continue
    if [ -z "${rank[$to]:-}" ]; then
      echo "$file: includes from unknown folder $to"; status=1
    elif [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
      echo "$file: $from must not include $to"; status=1
    fi
  done < <(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file")
done < <(git ls-files 'src/*.cpp' 'src/*.hpp')
[ $status -eq 0 ] && echo "includes run down the layers"
exit $status

#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or when the files of one
# folder include each other in a circle (a file and its header count as one). The layers, from
# the bottom: text, platform, then console and index side by side, common, requests, screens,
# shell. The terminal (console) is the screens' and the shell's alone: index is beside it, and
# what the run shares (common) and the request writers (requests) do not include it although it
# is below them.
#   bash tools/check_layers.sh [TREE]   (TREE: a git work tree, this one by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
declare -A rank=([text]=0 [platform]=1 [console]=2 [index]=2 [common]=3 [requests]=4 [screens]=5
                 [shell]=6)
declare -A without_console=([common]=1 [requests]=1)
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
    elif [ "$to" = console ] && [ -n "${without_console[$from]:-}" ]; then
      echo "$file: $from must not include console: the terminal is the screens' business"
      status=1
    fi
  done < <(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file")
done < <(git ls-files 'src/*.cpp' 'src/*.hpp')

# Within a folder: every include of another file of the same folder is an edge, and tsort finds
# the circles.
for folder in "${!rank[@]}"; do
  edges=$(git ls-files "src/$folder/*.cpp" "src/$folder/*.hpp" | while IFS= read -r file; do
    from=$(basename "${file%.*}")
    sed -n "s/^#include \"$folder\/\([a-z_0-9]*\)\.hpp\".*/\1/p" "$file" | while IFS= read -r to; do
      [ "$to" = "$from" ] || echo "$from $to"
    done
  done)
  [ -n "$edges" ] || continue
  if ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$loop" ]; then
    echo "src/$folder: files include each other in a circle:"
    sed -n 's/^tsort: //p' <<<"$loop" | grep -v "input contains a loop" | sed 's/^/  /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "includes run down the layers, without circles"
exit $status

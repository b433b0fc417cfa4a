#!/usr/bin/env bash
# The layer check run over a copy of the tree: the copy as it is passes, and each include
# planted where the layers refuse it fails the check, which names the file; one planted where
# they allow it does not.
#   bash tests/tools/check_layers_test.sh SOURCE_TREE
# 77 (skipped) where the source tree is no git work tree, as in a source package.
set -euo pipefail
source_tree=$1
command -v git >/dev/null && git -C "$source_tree" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "not a git work tree: skipped"; exit 77; }

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
(cd "$source_tree" && git ls-files -z src tools/check_layers.sh | xargs -0 cp --parents -t "$copy")
git -C "$copy" init -q
git -C "$copy" add -A

failures=0
check() {
  local expect=$1 file=$2 include=$3 output status=0
  if [ "$file" != - ]; then
    [ -f "$copy/$file" ] || { echo "FAIL: $file is not in the tree"; failures=$((failures + 1)); return; }
    printf '#include "%s"\n' "$include" >>"$copy/$file"
  fi
  output=$(bash "$copy/tools/check_layers.sh" "$copy" 2>&1) || status=$?
  if [ "$expect" = refused ]; then
    if [ $status -eq 0 ] || ! grep -q "^$file: " <<<"$output"; then
      echo "FAIL: $file including $include passed the check:"; echo "$output"
      failures=$((failures + 1))
    fi
  elif [ $status -ne 0 ]; then
    echo "FAIL: $file including ${include:-nothing} was refused:"; echo "$output"
    failures=$((failures + 1))
  fi
  [ "$file" = - ] || git -C "$copy" checkout -q -- "$file"
}

check passes - ""
# The terminal stays out of the layers below the screens, though its rank is lower.
check refused src/requests/record_text.cpp console/text_screen.hpp
check refused src/requests/writer_setup.hpp console/console_port.hpp
check refused src/common/read_marks.cpp console/keys.hpp
check refused src/index/threads.cpp console/text_screen.hpp
# What the screens own is above what the run shares.
check refused src/common/run_data.hpp screens/run_context.hpp
# The screens and the shell have the terminal; text conversion is below everyone.
check passes src/screens/banner.cpp console/keys.hpp
check passes src/shell/loading.cpp console/text_screen.hpp
check passes src/requests/record_text.cpp text/glyphs.hpp

[ $failures -eq 0 ] && echo "the layer check refuses what it should, and only that"
exit $((failures > 0))

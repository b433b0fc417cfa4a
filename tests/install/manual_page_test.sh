#!/usr/bin/env bash
# The manual page renders without a warning from man or groff, at 80 columns.
#   manual_page_test.sh PAGE
set -u
command -v man >/dev/null 2>&1 || { echo "man is not installed: skipped"; exit 77; }
warnings=$(MANWIDTH=80 LANG=C.UTF-8 man --warnings -l "$1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
MANWIDTH=80 LANG=C.UTF-8 man -l "$1" | grep -q "TAVRIN" || { echo "nothing rendered"; exit 1; }
echo "rendered without warnings"

#!/usr/bin/env bash
# The manual page renders without a warning from man or groff, at 80 columns, in a UTF-8
# locale and in the C locale (where its Japanese examples have a plain fallback), and mandoc's
# lint finds nothing at the level of a warning.
#   manual_page_test.sh PAGE
set -u
command -v man >/dev/null 2>&1 || { echo "man is not installed: skipped"; exit 77; }
failed=0
for locale in C.UTF-8 C; do
  warnings=$(MANWIDTH=80 LANG=$locale LC_ALL=$locale man --warnings -l "$1" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "LANG=$locale:"
    echo "$warnings"
    failed=1
  fi
  MANWIDTH=80 LANG=$locale LC_ALL=$locale man -l "$1" | grep -q "TAVRIN" ||
    { echo "LANG=$locale: nothing rendered"; failed=1; }
done
if command -v mandoc >/dev/null 2>&1; then
  if ! lint=$(mandoc -Tlint -W warning "$1" 2>&1); then
    echo "mandoc -Tlint:"
    echo "$lint"
    failed=1
  fi
else
  echo "mandoc is not installed: its lint is not run"
fi
[ "$failed" -eq 0 ] || exit 1
echo "rendered without warnings"

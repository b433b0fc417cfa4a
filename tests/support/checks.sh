# The checks of the shell-script tests, sourced by each: check NAME EXPECTED ACTUAL counts a
# pass or prints the failure, and exists PATH says yes or no.
passed=0
failed=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED %s\n  expected: [%s]\n  actual:   [%s]\n' "$1" "$2" "$3"
  fi
}
exists() { [ -e "$1" ] && echo yes || echo no; }

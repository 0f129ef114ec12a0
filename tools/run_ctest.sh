#!/bin/sh
# run_ctest.sh BUILD [CTEST FLAGS...]: runs the suite through CTest (--output-on-failure) and then,
# for every test CTest lists as skipped, the last line that test wrote: why it skipped (GNU parallel
# missing, say). CTest itself shows a skipped test's output only under -V. The status is CTest's.
# Cost: one pass over CTest's log after the run.
build=$1
shift
out=$(mktemp) || exit 2
trap 'rm -f "$out" "$out.status"' EXIT
{ ctest --test-dir "$build" --output-on-failure "$@"; echo $? > "$out.status"; } | tee "$out"
status=$(cat "$out.status")
log="$build/Testing/Temporary/LastTest.log"
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$out")
if [ -n "$skipped" ] && [ -f "$log" ]; then
  echo "Why they were skipped:"
  # One name a line: a parameterized test's name holds blanks ("NAME  # GetParam() = 3").
  printf '%s\n' "$skipped" | while IFS= read -r name; do
    # The test's block in the log starts at "K/N Testing: NAME" (compared as text, not as a
    # pattern). Its reason: the line after GoogleTest's "FILE:LINE: Skipped", else the last line
    # it wrote before "<end of output>".
    why=$(awk -v name="$name" '
      /^[0-9]+\/[0-9]+ Testing: / { rest = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", rest); mine = rest == name; next }
      mine && told && NF { print; exit }
      mine && /: Skipped$/ { told = 1; next }
      mine && /^<end of output>/ { print last; exit }
      mine && NF { last = $0 }' "$log")
    case "$why" in ----------*|"") why="(it wrote nothing)" ;; esac
    echo "  ${name%%  # GetParam*}: $why"
  done
fi
exit "$status"

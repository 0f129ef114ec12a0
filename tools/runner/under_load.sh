#!/bin/sh
# under_load.sh COMMAND [ARGS...]: runs COMMAND beside twice as many busy loops as the machine has
# CPUs (nproc), and exits with its status. The suite's tests of IDLE, MEMORY and TIMEOUT must hold
# on a loaded machine, which this makes on any machine:
#
#   tools/runner/under_load.sh ctest --test-dir build -R Runner --output-on-failure
#
# The loops are plain shell loops; they are killed on every way out (the command's end, an
# interrupt, a termination), and each loop also stops by itself once this script is gone, so not
# even a SIGKILL of the script leaves them running. Status 2: no command given.
set -u
if [ $# -eq 0 ]; then
  echo "usage: under_load.sh COMMAND [ARGS...]" >&2
  exit 2
fi
script=$$
loops=$((2 * $(nproc)))
pids=
stop_loops() {
  if [ -n "$pids" ]; then
    kill $pids 2>/dev/null
    wait $pids 2>/dev/null
  fi
  pids=
}
trap stop_loops EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
i=0
while [ $i -lt $loops ]; do
  (while kill -0 "$script" 2>/dev/null; do :; done) &
  pids="$pids $!"
  i=$((i + 1))
done
echo "under_load.sh: $loops busy loops beside: $*" >&2
status=0
"$@" || status=$?
exit $status

#!/bin/bash
# own_verdict.sh [RUNS] [CROSSCHECK FLAGS...]: how soon a person's check speaks. Runs
# `crosscheck --program NAME=SOURCE --stdio` (the Python one on the task files) on each stand-in of
# tools/crosscheck/standins/ (a right one, and wrong ones: a slip, a crash, an endless loop, a
# sleep, a memory hog, a wrong Python script), RUNS times each (default 3), and prints a table of
# medians: seconds to the first FAILURE line, to the first verdict line (the designed tests
# judged) and to the end, and the CPU seconds of the whole run (the tool, the compiler and every
# program it ran: user plus system time of the process tree, as /usr/bin/time reports it). The
# sources are compiled once before the timed runs (a compiled program is reused while its source
# and flags stay the same), so the table is of the check alone; the first row's compile is given
# apart. A benchmark: it measures, it asserts nothing, and the figures depend on the machine and
# its load (printed first).
#
# Default flags: --cpu-limit 2 --seconds 55 (a contestant's check as README shows it). More flags
# go after RUNS, e.g. `own_verdict.sh 1 --seconds 10`.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
tool=${CROSSCHECK:-$here/build/tools/crosscheck}
standins=$here/tools/crosscheck/standins
runs=${1:-3}
shift || true
flags=(--cpu-limit 2 --seconds 55 "$@")
[ -x "$tool" ] || { echo "own_verdict.sh: no $tool (make build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "own_verdict.sh: /usr/bin/time is needed (Debian: apt-get install time)" >&2; exit 2; }
scratch=$(mktemp -d) || exit 2
trap 'rm -rf "$scratch"' EXIT

# NAME:SOURCE:HOW, HOW being stdio (standard input and output) or files (tips.in and tips.out).
solutions=(right:own_tips_right.cpp:stdio slip:own_tips_slip.cpp:stdio crash:own_tips_crash.cpp:stdio loop:own_tips_loop.cpp:stdio
           sleep:own_tips_sleep.py:stdio hog:own_tips_hog.cpp:stdio pywrong:own_tips_wrong.py:files)

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One timed run: prints "first_failure first_verdict end cpu status" (a dash for a line that
# never came).
one_run() {
  local name=$1 source=$2 how=$3 start
  local stdio=()
  [ "$how" = stdio ] && stdio=(--stdio)
  start=$(date +%s.%N)
  /usr/bin/time -f '%U %S' -o "$scratch/time" "$tool" --program "tips_$name=$standins/$source" "${stdio[@]}" "${flags[@]}" \
    --failures "$scratch/failures" 2>&1 |
    while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done > "$scratch/log"
  local status=${PIPESTATUS[0]}
  local end first verdict cpu
  end=$(date +%s.%N)
  first=$(awk -v s="$start" '$2 == "FAILURE" { printf "%.2f", $1 - s; exit }' "$scratch/log")
  verdict=$(awk -v s="$start" -v n="tips_$name:" '$2 == n && / designed test/ { printf "%.2f", $1 - s; exit }' "$scratch/log")
  cpu=$(tail -n 1 "$scratch/time" 2>/dev/null | awk '{ printf "%.2f", $1 + $2 }')  # GNU time puts "Command exited with ..." first
  printf '%s %s %.2f %s %s\n' "${first:--}" "${verdict:--}" "$(echo "$end - $start" | bc)" "${cpu:--}" "$status"
}

echo "machine: $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; flags: ${flags[*]}; $runs runs each, medians"
for entry in "${solutions[@]}"; do  # compile once: the table is of the check itself
  IFS=: read -r name source how <<< "$entry"
  case $source in
    *.cpp)
      t0=$(date +%s.%N)
      "$tool" --program "tips_$name=$standins/$source" --stdio --tests 0 --examples "$scratch/none" >/dev/null 2>&1
      [ "$name" = right ] && echo "own_tips_right.cpp made runnable (compiled unless build/own holds it from the same source and flags): $(echo "$(date +%s.%N) - $t0" | bc | xargs printf '%.2f') s" ;;
  esac
done
printf '| %-8s | %-26s | %13s | %13s | %8s | %11s | %6s |\n' solution source "first FAILURE" "first verdict" "the end" "CPU seconds" status
printf '|%s|%s|%s|%s|%s|%s|%s|\n' ---------- ---------------------------- ---------------: ---------------: ---------: ------------: -------:
for entry in "${solutions[@]}"; do
  IFS=: read -r name source how <<< "$entry"
  : > "$scratch/rows"
  for ((r = 0; r < runs; ++r)); do one_run "$name" "$source" "$how" >> "$scratch/rows"; done
  col() { awk -v c="$1" '$c != "-" { print $c }' "$scratch/rows" | median; }
  printf '| %-8s | %-26s | %11s s | %11s s | %6s s | %11s | %6s |\n' "$name" "$source" "$(col 1)" "$(col 2)" "$(col 3)" "$(col 4)" \
    "$(awk '{ print $5 }' "$scratch/rows" | sort -u | paste -sd/)"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

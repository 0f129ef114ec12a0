#!/usr/bin/env bash
# The contestant-style hash solutions of tests/contestant/ in the cross-checker, under contest CPU
# limits of 1 s and 2 s: once with the designed tests as they are (the hash-collision tests among
# them) and once without those tests; then the CPU time of each solution and of tips_sorted and
# tips_set on the collision inputs themselves. Prints a Markdown report on standard output; each
# cross-check's output, records (--results) and failures are kept under OUT (default
# build/contestant-hash). Status 1 when a solution is not TIMEOUT on some collision test of a run
# with them, or a run without them does not say that it left them out; 2 on bad usage.
#
#   bench/contestant_hash.sh [--seconds S] [--out DIR]     from the top of the tree, after make build
#
# Without the collision tests: a `g++` that only fails stands first on the PATH of that run, so the
# probe (which compiles with the g++ the PATH names) fails and the opening holds no collision test;
# the cross-checker still compiles the solutions with the build's own compiler (an absolute path).
# The verdicts are CPU-time limits, but CPU time grows with the machine's load where a run waits on
# memory (10^6 distinct sums in a hash set: 1.0 s at a load of 30 on 15 CPUs, 2.0 s at 41): read the
# load line. One run each. Cost: eight cross-checks of the tips task, 20-60 s each, and eight runs of
# at most 120 s of CPU.
set -euo pipefail

seconds=10
out=build/contestant-hash
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "contestant_hash.sh: unknown argument \"$1\" (see the head of the script)" >&2; exit 2 ;;
  esac
done
[ -x build/tools/crosscheck ] && [ -x build/tools/gen_tips ] || { echo "contestant_hash.sh: no build/tools/crosscheck: run make build first" >&2; exit 2; }
mkdir -p "$out/no-gxx"
: > "$out/collisions.txt"
printf '#!/bin/sh\necho "g++ withheld by bench/contestant_hash.sh" >&2\nexit 1\n' > "$out/no-gxx/g++"
chmod +x "$out/no-gxx/g++"

solutions=(tips_hash tips_hash_map)
echo "# Hash solutions in the cross-checker"
echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg); random tests for ${seconds} s a run."
echo
echo "| solution | limit | designed tests | verdict | valid tests not passed: number in the tips stream, label (verdict, CPU) |"
echo "|---|---|---|---|---|"
status=0
for name in "${solutions[@]}"; do
  for limit in 1 2; do
    for mode in with without; do
      log="$out/$name-$limit-$mode.txt" results="$out/results-$name-$limit-$mode"
      path_prefix=""
      [ "$mode" = without ] && path_prefix="$PWD/$out/no-gxx:"
      set +e
      PATH="$path_prefix$PATH" build/tools/crosscheck --programs build/bin --task tips --only "$name" \
        --program "$name=tests/contestant/$name.cpp" --stdio --cpu-limit "$limit" --seconds "$seconds" \
        --failures "$out/failures" --results "$results" > "$log" 2>&1
      rc=$?
      set -e
      verdict=$([ $rc -eq 0 ] && echo pass || ([ $rc -eq 1 ] && echo FAILED || echo "status $rc"))
      # The valid tests it did not pass, from the run's records (results.tsv: "test", task, origin,
      # number, label, then per program ran, verdict, answered, refused, CPU s, ...; origin 1 is the
      # stream of valid tests, verdict 0 OK, 4 TIMEOUT).
      failed=$(awk -F'\t' '$1 == "test" && $3 == 1 && $6 == 1 && $7 != 0 {
                 printf "%s%d %s (%s, %.2f s)", (n++ ? "; " : ""), $4, $5, ($7 == 4 ? "TIMEOUT" : "verdict " $7), $10 }' \
               "$results/results.tsv" 2>/dev/null || true)
      [ -z "$failed" ] && failed="none"
      awk -F'\t' '$1 == "test" && $3 == 1 && index($5, "hash collisions: ") == 1 { print substr($5, 18) }' \
        "$results/results.tsv" >> "$out/collisions.txt" 2>/dev/null || true
      probe=$(grep -o 'no hash-collision tips tests: .*' "$log" | head -1 || true)
      echo "| $name | ${limit} s | $([ "$mode" = with ] && echo "all" || echo "without the collision tests") | $verdict | $failed |"
      if [ "$mode" = with ] && ! echo "$failed" | grep -q 'hash collisions: [^;]*(TIMEOUT'; then
        echo "contestant_hash.sh: $log: $name was not TIMEOUT on any hash-collision test" >&2
        status=1
      fi
      if [ "$mode" = without ] && [ -z "$probe" ]; then
        echo "contestant_hash.sh: $log: the run without g++ did not say it left the collision tests out" >&2
        status=1
      fi
    done
  done
done

echo
echo "CPU time of one run on each designed collision input (\`ulimit -t 120\`; past it: \">120\"):"
echo
g++ -O2 -std=gnu++23 -o "$out/tips_hash" tests/contestant/tips_hash.cpp
g++ -O2 -std=gnu++23 -o "$out/tips_hash_map" tests/contestant/tips_hash_map.cpp
echo "| input (gen_tips --seed 1 --pairs 1000000 --shape hash-collide --range 2147483647 and) | tips_hash | tips_hash_map | tips_sorted | tips_set |"
echo "|---|---|---|---|---|"
# Each collision test of the opening, rebuilt from its label ("sums: D multiples of B" or "sums: D in
# one bucket of B", at the contest's 10^6 pairs): the seed changes only which sums and their order.
sort -u "$out/collisions.txt" | while IFS= read -r label; do
    distinct=$(echo "$label" | sed 's/^sums: \([0-9,]*\) .*/\1/' | tr -d ,)
    bucket=$(echo "$label" | sed 's/^sums: [0-9,]* [a-z ]* of \([0-9,]*\),.*/\1/' | tr -d ,)
    build/tools/gen_tips --seed 1 --pairs 1000000 --shape hash-collide --bucket "$bucket" --distinct "$distinct" --range 2147483647 > "$out/collide.in"
    row="| --bucket $bucket --distinct $distinct: $label |"
    for program in "$out/tips_hash" "$out/tips_hash_map" build/bin-stdio/tips_sorted build/bin-stdio/tips_set; do
      cpu=$( { /usr/bin/time -f '%U %S' bash -c "ulimit -t 120; \"$program\" < \"$out/collide.in\" > /dev/null" 2>&1 >/dev/null || true; } | tail -1)
      row="$row $(echo "$cpu" | awk '{ if (NF == 2 && $1 + $2 < 119) printf "%.2f s", $1 + $2; else printf ">120 s" }') |"
    done
    echo "$row"
  done
exit $status

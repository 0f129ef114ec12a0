#!/usr/bin/env bash
# The shards of a split run, through GNU parallel on this machine (run_shards.sh), against one run of
# the same seed and --tests: the shards test disjoint parts whose union is exactly the single run's
# tests, with the same verdict for every test and program; a fault planted in kettrix_segtree (a
# wrong answer at its capacity only, so some shards never meet it) fails the join with the same
# FAILED line as the single run. Each shard gets its share of the CPUs (--jobs nproc/4, before the
# flags given, which win) and writes its console to its own folder; the script's standard output is
# the join's alone.
#
#   parallel_test.sh CROSSCHECK PROGRAM_DIR STANDIN_DIR
#
# Without GNU parallel: fails under CI (CI=true), otherwise skips (status 77).
set -euo pipefail
crosscheck=$1 program_dir=$2 standin_dir=$3
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v parallel >/dev/null; then
  echo "parallel_test: GNU parallel is not installed (Debian: apt-get install parallel)"
  [[ ${CI:-} == true ]] && exit 1
  exit 77
fi

work=$(mktemp -d /tmp/crosscheck-parallel-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program_dir/kettrix_diff" "$work/bin/kettrix_diff"
ln -s "$program_dir/kettrix_naive" "$work/bin/kettrix_naive"
ln -s "$standin_dir/fault_capacity" "$work/bin/kettrix_segtree"

# The limit shapes and one cycle of the levels: the capacity shapes are among them.
flags=(--programs "$work/bin" --task kettrix --tests 36 --keep-going --shrink-seconds 0 --jobs 2)
fail() { echo "parallel_test: $*"; exit 1; }

set +e
"$crosscheck" "${flags[@]}" --results "$work/single" > "$work/single.txt" 2>&1
single=$?
# The cross-checker behind a wrapper that notes the arguments of each call.
printf '#!/usr/bin/env bash\necho "$*" >> %q\nexec %q "$@"\n' "$work/calls.txt" "$crosscheck" > "$work/crosscheck"
chmod +x "$work/crosscheck"
CROSSCHECK=$work/crosscheck "$here/run_shards.sh" 4 "$work/shards" "${flags[@]}" > "$work/shards.txt" 2> "$work/shards.err"
joined=$?
set -e
cat "$work/shards.err" "$work/shards.txt"
((single == 1)) || fail "the single run exited $single, not 1: $(tail -3 "$work/single.txt")"
((joined == 1)) || fail "the join exited $joined, not 1"

# Every test: task, origin, number, what it is; and every run's fields but CPU time and memory.
tests() { grep -h $'^test\t' "$@" | cut -f1-5 | sort; }
verdicts() { grep -h $'^test\t' "$@" | awk -F'\t' '{ s = $1 FS $2 FS $3 FS $4 FS $5; for (i = 6; i <= NF; ++i) if ((i - 6) % 9 != 4 && (i - 6) % 9 != 5) s = s FS $i; print s }' | sort; }
shard_files=("$work"/shards/shard-{1,2,3,4}/results.tsv)
[[ -n $(tests "$work/single/results.tsv") ]] || fail "the single run recorded no test"
[[ -z $(tests "${shard_files[@]}" | uniq -d) ]] || fail "shards ran the same test twice: $(tests "${shard_files[@]}" | uniq -d | head -3)"
diff <(tests "$work/single/results.tsv") <(tests "${shard_files[@]}") || fail "the shards' tests differ from the single run's (< single, > shards)"
diff <(verdicts "$work/single/results.tsv") <(verdicts "${shard_files[@]}") || fail "the shards' verdicts differ from the single run's"

found=0
for f in "${shard_files[@]}"; do grep -q '^failure' "$f" && found=$((found + 1)); done
((found >= 1 && found < 4)) || fail "$found of 4 shards found the planted fault; expected some, not all"
line() { grep '^FAILED: ' "$1"; }
[[ $(line "$work/single.txt") == "FAILED: kettrix_segtree"* ]] || fail "the single run blames: $(line "$work/single.txt")"
[[ $(line "$work/shards.txt") == "$(line "$work/single.txt")" ]] || fail "the join says \"$(line "$work/shards.txt")\", the single run \"$(line "$work/single.txt")\""
[[ -s $work/shards/report.html ]] || fail "the join wrote no report"

# Each shard: its share of the CPUs first, then the flags given; its console in its own folder, with
# its own verdict line; the script's output is the join's: one FAILED line, after the merge line.
share=$(($(nproc) / 4 > 0 ? $(nproc) / 4 : 1))
for i in 1 2 3 4; do
  grep -qx -- "--jobs $share ${flags[*]} --shard $i/4 --results $work/shards/shard-$i" "$work/calls.txt" ||
    fail "shard $i was not called with --jobs $share before the flags given: $(cat "$work/calls.txt")"
  grep -qE '^(OK|FAILED): ' "$work/shards/shard-$i/console.txt" || fail "shard $i's console is not in its folder"
done
[[ $(head -1 "$work/shards.txt") == "crosscheck: merged 4 shards of seed "* ]] || fail "the output does not start with the join: $(head -1 "$work/shards.txt")"
(($(grep -c '^FAILED: ' "$work/shards.txt") == 1)) || fail "the shards' own output is mixed into the join's"
echo "parallel_test: 4 shards through GNU parallel: $(tests "${shard_files[@]}" | wc -l) tests as in one run, the fault found by $found shard(s), $(line "$work/shards.txt")"

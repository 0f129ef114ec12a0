#!/usr/bin/env bash
# The join of a split run, as run_shards.sh runs it here and run_slurm.sh submits it as a job:
# every shard whose results are whole goes to `crosscheck --merge`, which writes OUT/report.html.
#
#   join_shards.sh CROSSCHECK N OUT [STATUS_FILE]
#
# A shard folder OUT/shard-I with no results.tsv, or one that stops before its "end" line (the
# shard was interrupted, cancelled, out of time, or its host lost), is left out with one line on
# standard output saying which and where its console is; the merge then names it missing and ends
# with status 2, so a lost shard never passes as a smaller OK. The status is the merge's (0, 1 or
# 2), or 2 with a line on standard error when no shard has results at all; STATUS_FILE, if given,
# receives it too (the Slurm job's status is not always to be had once it has ended).
#SBATCH --job-name=crosscheck-join
set -uo pipefail

if (($# < 3 || $# > 4)) || ! [[ $2 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: join_shards.sh CROSSCHECK N OUT [STATUS_FILE]" >&2
  exit 2
fi
crosscheck=$1 shards=$2 out=$3 status_file=${4:-}

dirs=()
for ((i = 1; i <= shards; ++i)); do
  dir=$out/shard-$i
  if [[ ! -f $dir/results.tsv ]]; then
    echo "join_shards.sh: shard $i/$shards wrote no results; its console: $dir/console.txt"
  elif [[ $(tail -n 1 "$dir/results.tsv") != end ]]; then
    echo "join_shards.sh: shard $i/$shards did not finish ($dir/results.tsv is cut short); its console: $dir/console.txt"
  else
    dirs+=("$dir")
  fi
done
if ((${#dirs[@]})); then
  "$crosscheck" --merge "${dirs[@]}" --html "$out/report.html"
  status=$?
else
  echo "join_shards.sh: no shard wrote its results under $out" >&2
  status=2
fi
[[ -z $status_file ]] || echo "$status" > "$status_file"
exit "$status"

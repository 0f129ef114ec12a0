#!/usr/bin/env bash
# Runs one cross-check split into N shards through GNU parallel, on this machine or on the hosts of
# an --sshloginfile, then joins the shards' results into one summary, one report and one status.
#
#   tools/crosscheck/run_shards.sh N OUT [CROSSCHECK FLAGS...]
#
# Every shard runs `crosscheck FLAGS --shard I/N --results OUT/shard-I`; the join runs
# `crosscheck --merge OUT/shard-1 ... OUT/shard-N --html OUT/report.html`, and its status (0 all
# right, 1 a failure, 2 a shard missing, twice, or of another run) is this script's status.
# A shard that fails a test exits 1 as a single run would; the join, not parallel, judges that.
#
# Environment:
#   CROSSCHECK    the cross-checker (default: build/tools/crosscheck); on remote hosts the same path
#   SSHLOGINFILE  a GNU parallel --sshloginfile: run the shards on those hosts (the tool and the
#                 programs folder at the same paths there, OUT relative to the working folder),
#                 copying each shard's folder back with --return
#   JOBS          shards at once per host (default: N locally; 1 per host with SSHLOGINFILE)
set -euo pipefail

if (($# < 2)) || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: run_shards.sh N OUT [CROSSCHECK FLAGS...]" >&2
  exit 2
fi
shards=$1 out=$2
shift 2
crosscheck=${CROSSCHECK:-build/tools/crosscheck}
command -v parallel >/dev/null || { echo "run_shards.sh: GNU parallel is not installed (Debian: apt-get install parallel)" >&2; exit 2; }
[[ -x $crosscheck ]] || { echo "run_shards.sh: no cross-checker at $crosscheck (set CROSSCHECK)" >&2; exit 2; }
for ((i = 1; i <= shards; ++i)); do
  [[ ! -e $out/shard-$i ]] || { echo "run_shards.sh: $out/shard-$i exists: give a fresh OUT" >&2; exit 2; }
done
mkdir -p "$out"

# -q quotes the command and its arguments for the shell on each host, so flags pass as they are.
remote=()
if [[ -n ${SSHLOGINFILE:-} ]]; then
  remote=(--sshloginfile "$SSHLOGINFILE" --workdir . --return "$out/shard-{}")
fi
parallel -q --jobs "${JOBS:-$([[ -n ${SSHLOGINFILE:-} ]] && echo 1 || echo "$shards")}" --line-buffer --tagstring "shard {}:" "${remote[@]}" \
  "$crosscheck" "$@" --shard "{}/$shards" --results "$out/shard-{}" ::: $(seq "$shards") || true

# The shards that wrote their results; the join names the ones that did not.
dirs=()
for ((i = 1; i <= shards; ++i)); do [[ ! -f $out/shard-$i/results.tsv ]] || dirs+=("$out/shard-$i"); done
((${#dirs[@]})) || { echo "run_shards.sh: no shard wrote its results under $out" >&2; exit 2; }
exec "$crosscheck" --merge "${dirs[@]}" --html "$out/report.html"

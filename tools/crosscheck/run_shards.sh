#!/usr/bin/env bash
# Runs one cross-check split into N shards through GNU parallel, on this machine or on the hosts of
# an --sshloginfile, then joins the shards' results into one summary, one report and one status.
#
#   tools/crosscheck/run_shards.sh N OUT [CROSSCHECK FLAGS...]
#
# Every shard runs `crosscheck --jobs J FLAGS --shard I/N --results OUT/shard-I`, its console going to
# OUT/shard-I/console.txt; the join (join_shards.sh) runs `crosscheck --merge` over the shards whose
# results are whole, with --html OUT/report.html, and names the others, which the merge then calls
# missing. Its output (the failures and the summary of the whole run) is all this script prints on
# standard output, its status (0 all right, 1 a failure, 2 a shard missing, twice, or of another
# run) this script's status. A shard that fails a test exits 1 as a single run would; the join,
# not parallel, judges that.
#
# On this machine the shards share its CPUs: each gets J = nproc / (shards at once), at least 1, so
# that N shards take about as long as one run rather than each running a job on every CPU. A
# --jobs among FLAGS comes later and wins. On remote hosts each shard uses every CPU of its host.
#
# Environment:
#   CROSSCHECK    the cross-checker (default: build/tools/crosscheck); on remote hosts the same path
#   SSHLOGINFILE  a GNU parallel --sshloginfile: run the shards on those hosts (the tool and the
#                 programs folder at the same paths there, OUT relative to the working folder),
#                 copying each shard's folder back with --return (rsync at both ends)
#   PARALLEL_SSH  GNU parallel's own: the ssh command, with options (e.g. "ssh -F CONFIG"), for the
#                 shards, the check of the hosts and rsync alike
#   JOBS          shards at once per host (default: N locally; 1 per host with SSHLOGINFILE)
#
# Before anything starts it checks what it needs, each missing one a line naming its Debian package
# (status 2): GNU parallel; with SSHLOGINFILE the ssh client and rsync here, then, with one login
# to each host, rsync and the cross-checker there.
#
# Prints one line on standard error before the shards start (how many, the CPUs of each, where
# their consoles go), then nothing until the join.
set -euo pipefail

if (($# < 2)) || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: run_shards.sh N OUT [CROSSCHECK FLAGS...]" >&2
  exit 2
fi
shards=$1 out=$2
shift 2
if [[ -n ${JOBS:-} ]] && ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "run_shards.sh: JOBS must be a whole number of shards at once, not \"$JOBS\"" >&2
  exit 2
fi
crosscheck=${CROSSCHECK:-build/tools/crosscheck}
command -v parallel >/dev/null || { echo "run_shards.sh: GNU parallel is not installed (Debian: apt-get install parallel)" >&2; exit 2; }
# Over ssh, parallel's --return copies each shard's folder back with rsync, which must be here and
# on every host; parallel itself would only say that rsync is not in $PATH, after which no shard
# comes back. The hosts are asked before any shard starts (one ssh login each).
if [[ -n ${SSHLOGINFILE:-} ]]; then
  [[ -r $SSHLOGINFILE ]] || { echo "run_shards.sh: cannot read SSHLOGINFILE $SSHLOGINFILE" >&2; exit 2; }
  ssh=${PARALLEL_SSH:-ssh}
  ssh=${ssh%% *}
  command -v "$ssh" >/dev/null || { echo "run_shards.sh: $ssh is not installed: the shards reach their hosts through it (Debian: apt-get install openssh-client)" >&2; exit 2; }
  command -v rsync >/dev/null || { echo "run_shards.sh: rsync is not installed: each shard's folder comes back from its host through it, so it is needed here and on every host (Debian: apt-get install rsync)" >&2; exit 2; }
fi
[[ -x $crosscheck ]] || { echo "run_shards.sh: no cross-checker at $crosscheck (set CROSSCHECK)" >&2; exit 2; }
for ((i = 1; i <= shards; ++i)); do
  [[ ! -e $out/shard-$i ]] || { echo "run_shards.sh: $out/shard-$i exists: give a fresh OUT" >&2; exit 2; }
done

remote=() jobs=()
if [[ -n ${SSHLOGINFILE:-} ]]; then
  remote=(--sshloginfile "$SSHLOGINFILE" --workdir . --return "$out/shard-{}")
  printf -v check 'command -v rsync >/dev/null || echo "no rsync (Debian: apt-get install rsync)"; [ -x %q ] || echo "no cross-checker at "%q' "$crosscheck" "$crosscheck"
  # GNU parallel's own warnings (on a loaded machine: "Starting 11 processes took > 3 sec.") say
  # nothing of the hosts: only the hosts' lines count.
  if ! problems=$(parallel --nonall --tag --sshloginfile "$SSHLOGINFILE" --workdir . "$check" 2>&1 | grep -v '^parallel: Warning: '; exit "${PIPESTATUS[0]}") || [[ -n $problems ]]; then
    while IFS= read -r line; do echo "run_shards.sh: ${line/$'\t'/: }" >&2; done <<< "${problems:-a host of $SSHLOGINFILE could not be reached}"
    exit 2
  fi
  at_once=${JOBS:-1}
else
  at_once=${JOBS:-$shards}
  ((at_once <= shards)) || at_once=$shards
  cpus=$(nproc)
  jobs=(--jobs $((cpus / at_once > 0 ? cpus / at_once : 1)))
  echo "run_shards.sh: $shards shards, $at_once at once, ${jobs[1]} of $cpus CPUs each; each shard's console in $out/shard-I/console.txt" >&2
fi
mkdir -p "$out"

# The command each host's shell runs, every word quoted (%q) so that flags pass as they are; the
# shard's console goes to its own folder, which --return brings back from a remote host.
printf -v command '%q ' "$crosscheck" "${jobs[@]}" "$@"
printf -v dir '%q' "$out/shard-"
parallel --jobs "$at_once" "${remote[@]}" \
  "mkdir -p $dir{} && $command--shard {}/$shards --results $dir{} > $dir{}/console.txt 2>&1" ::: $(seq "$shards") || true

# The join: the shards whose results are whole; it names the others, and the merge calls them missing.
exec "$(dirname "$0")/join_shards.sh" "$crosscheck" "$shards" "$out"

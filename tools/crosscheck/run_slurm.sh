#!/usr/bin/env bash
# Runs one cross-check split into N shards as one Slurm array job, and the join of their results as
# a second job that depends on it; waits for the join and ends as one run would.
#
#   tools/crosscheck/run_slurm.sh N OUT [CROSSCHECK FLAGS...]
#
# Array task I runs `crosscheck --jobs C FLAGS --shard I/N --results OUT/shard-I` on C CPUs (Slurm's
# --cpus-per-task, so the shard runs one program at a time per CPU it was given; a --jobs among
# FLAGS comes later and wins), its console (and Slurm's own words about it, a cancellation say) in
# OUT/shard-I/console.txt. The join, join_shards.sh submitted as a job of its own
# (--dependency=afterany, so it runs however the shards ended), runs `crosscheck --merge` over every
# shard that finished and writes the page OUT/report.html; a shard that wrote no results, or whose
# results.tsv stops before its "end" line (cancelled, out of time, its node lost), is left out with
# a line saying why, so that the merge names it missing and ends with status 2: never a silent OK.
# sbatch sends both scripts with their jobs, so the nodes need only the tool. The join's standard
# output and error go to OUT/join.txt and OUT/join.err, its status to OUT/join.status; once it has
# ended this script prints the first two on its own standard output and error and exits with that
# status (0 all right, 1 a failure, 2 a shard missing, twice, or of another run; 2 too when the
# join itself did not run to its end).
#
# OUT and the tool must be at the same paths on the nodes as here (a shared file system): the jobs
# run in this folder, and this script reads the join's output from OUT.
#
# Environment:
#   CROSSCHECK  the cross-checker, the same path on the nodes (default: build/tools/crosscheck)
#   CPUS        CPUs per shard, Slurm's --cpus-per-task (default 1)
#   SBATCH_*    sbatch's own variables (SBATCH_PARTITION, SBATCH_ACCOUNT, SBATCH_TIMELIMIT, ...)
#               reach both jobs untouched; this script sets only the array, the CPUs per task, the
#               dependency and the output files on the command line, and the job names inside the
#               scripts (so SBATCH_JOB_NAME wins)
#   SLURM_CONF  as for every Slurm command
#
# Standard error: the two job ids and where the consoles go, then a line whenever the count of
# shards pending, running and ended changes. SIGINT, SIGTERM or SIGHUP cancel both jobs (scancel)
# and end the script with status 130. Slurm is asked about the jobs every 1 s at first, then less
# often, up to every 10 s.
set -euo pipefail

if (($# < 2)) || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: run_slurm.sh N OUT [CROSSCHECK FLAGS...]" >&2
  exit 2
fi
shards=$1 out=$2
shift 2
cpus=${CPUS:-1}
[[ $cpus =~ ^[1-9][0-9]*$ ]] || { echo "run_slurm.sh: CPUS must be a whole number of CPUs per shard, not \"$cpus\"" >&2; exit 2; }
for tool in sbatch squeue scancel scontrol; do
  command -v $tool >/dev/null || { echo "run_slurm.sh: Slurm's $tool is not on PATH (Debian: apt-get install slurm-client)" >&2; exit 2; }
done
crosscheck=${CROSSCHECK:-build/tools/crosscheck}
[[ -x $crosscheck ]] || { echo "run_slurm.sh: no cross-checker at $crosscheck (set CROSSCHECK, its path here and on the nodes)" >&2; exit 2; }
# Slurm reads % in --output as a pattern (%a the task, %j the job...).
[[ $out != *%* ]] || { echo "run_slurm.sh: OUT must not contain %, which Slurm reads in output file names: \"$out\"" >&2; exit 2; }
for ((i = 1; i <= shards; ++i)); do
  [[ ! -e $out/shard-$i ]] || { echo "run_slurm.sh: $out/shard-$i exists: give a fresh OUT" >&2; exit 2; }
done
for f in join.txt join.err join.status report.html; do
  [[ ! -e $out/$f ]] || { echo "run_slurm.sh: $out/$f exists: give a fresh OUT" >&2; exit 2; }
done
# Slurm opens each task's output file before the task runs, in a folder that must exist.
for ((i = 1; i <= shards; ++i)); do mkdir -p "$out/shard-$i"; done

# Every word of the shards' script is quoted (%q), so that flags and paths pass as they are.
flags=''
(($# == 0)) || printf -v flags '%q ' "$@"
printf -v q_out '%q' "$out"
printf -v q_crosscheck '%q' "$crosscheck"
shard_script="#!/bin/bash
#SBATCH --job-name=crosscheck-shards
exec $q_crosscheck --jobs \"\$SLURM_CPUS_PER_TASK\" ${flags}--shard \"\$SLURM_ARRAY_TASK_ID/$shards\" --results $q_out/shard-\"\$SLURM_ARRAY_TASK_ID\"
"

array='' join='' sleeper=''
cancel() {
  local ids=()
  [[ -z $array ]] || ids+=("$array")
  [[ -z $join ]] || ids+=("$join")
  ((${#ids[@]} == 0)) || scancel "${ids[@]}" || true
}
interrupted() {
  trap - INT TERM HUP
  [[ -z $sleeper ]] || kill "$sleeper" 2>/dev/null || true
  cancel
  echo "run_slurm.sh: interrupted: cancelled job${join:+s} ${array:-(none)}${join:+ and $join}" >&2
  exit 130
}
trap interrupted INT TERM HUP

if ! array=$(sbatch --parsable --array=1-"$shards" --cpus-per-task="$cpus" --output="$out/shard-%a/console.txt" <<< "$shard_script"); then
  array=''
  for ((i = 1; i <= shards; ++i)); do rmdir "$out/shard-$i" 2>/dev/null || true; done
  echo "run_slurm.sh: the shards could not be submitted (sbatch's words above)" >&2
  exit 2
fi
array=${array%%;*}
if ! join=$(sbatch --parsable --dependency=afterany:"$array" --output="$out/join.txt" --error="$out/join.err" \
  "$(dirname "$0")/join_shards.sh" "$crosscheck" "$shards" "$out" "$out/join.status"); then
  join=''
  cancel
  echo "run_slurm.sh: the join could not be submitted; cancelled the shards (job $array)" >&2
  exit 2
fi
join=${join%%;*}
echo "run_slurm.sh: job $array runs $shards shards on $cpus CPU(s) each, job $join the join after them; each shard's console in $out/shard-I/console.txt" >&2

# Whether squeue still lists a job (pending, running, completing); it forgets a job soon after its
# end. A controller that does not answer for a moment is asked again.
active() {
  local listed
  if listed=$(squeue -h -j "$1" -o %i 2>&1); then
    [[ -n $listed ]]
  else
    [[ $listed != *"Invalid job id"* ]] || return 1
    echo "run_slurm.sh: squeue: $listed (asking again)" >&2
    return 0
  fi
}
poll=1 seen=''
while active "$join"; do
  if states=$(squeue -h -r -j "$array" -o %T 2>/dev/null); then
    pending=$(grep -c '^PENDING$' <<< "$states" || true)
    running=$(grep -cv -e '^PENDING$' -e '^$' <<< "$states" || true)
    now="$pending pending, $running running, $((shards - pending - running)) ended"
    [[ $now == "$seen" ]] || echo "run_slurm.sh: shards: $now" >&2
    seen=$now
  fi
  sleep "$poll" &
  sleeper=$!
  wait $sleeper
  sleeper=''
  ((poll >= 10)) || poll=$((poll + 1))
done
trap - INT TERM HUP

[[ ! -f $out/join.txt ]] || cat "$out/join.txt"
[[ ! -f $out/join.err ]] || cat "$out/join.err" >&2
status=$(cat "$out/join.status" 2>/dev/null) || status=''
if ! [[ $status =~ ^[0-9]+$ ]]; then
  state=$(scontrol show job -o "$join" 2>/dev/null | grep -o 'JobState=[A-Z_]*' || true)
  echo "run_slurm.sh: the join (job $join) ended ${state:-JobState=unknown} before its status was written; see $out/join.txt and $out/join.err" >&2
  exit 2
fi
exit "$status"

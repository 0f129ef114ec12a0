#!/usr/bin/env bash
# run_slurm.sh on a real Slurm: a single-node cluster of the test's own (a munge key, slurm.conf
# and the state folders in a scratch folder; munged, slurmctld and slurmd on ports the kernel
# picked, proctrack/linuxproc and task/none, so no cgroup is touched), three runs against it, after
# a first check that without sbatch on PATH run_slurm.sh stops at once with the package to install:
#   1. run_slurm.sh 3 beside one run of the same --seed, --tests and --keep-going: the join counts
#      exactly the single run's tests, each once, with its summary line and status; each shard was
#      given --jobs its CPUs per task before the flags;
#   2. a shard cancelled with scancel while it runs (stopped once it has started, so that it
#      cannot finish first) and one cancelled while it waits for CPUs: both named missing, status 2;
#   3. SIGINT to run_slurm.sh while its shards run: status 130, the array job and the join cancelled.
# Everything it starts is stopped by pid on every way out: the jobs cancelled, then slurmd,
# slurmctld and munged; a process still holding the scratch slurm.conf in its environment (a job's
# step) is killed by pid last. The machine's own Slurm and munge settings are never read.
#
#   slurm_test.sh CROSSCHECK PROGRAM_DIR
#
# Without the Debian packages (slurm-wlm, munge), or not run as root: fails under CI (CI=true),
# otherwise skips (77).
# Cost: about 25 s of wall time and 10 CPU seconds (--tests 12, two CPUs a shard).
set -euo pipefail
crosscheck=$1 program_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

need=()
for tool in munged slurmctld slurmd sbatch squeue scancel scontrol sinfo; do command -v $tool >/dev/null || need+=("$tool"); done
if ((${#need[@]})) || ((EUID != 0)); then
  ((${#need[@]} == 0)) || echo "slurm_test: no ${need[*]}: Slurm and munge are not installed (Debian: apt-get install slurm-wlm munge)"
  ((EUID == 0)) || echo "slurm_test: needs root: its slurmd runs as root"
  [[ ${CI:-} == true ]] && exit 1
  exit 77
fi

work=$(mktemp -d /tmp/crosscheck-slurm-XXXXXX)
pids=()
fail() { echo "slurm_test: $*"; exit 1; }
# Cancels every job of this cluster (it is the test's own), waits a while for the node to be
# empty, then stops the daemons by pid, newest first.
stop() {
  set +e
  if [[ -n ${SLURM_CONF:-} ]] && ((${#pids[@]} >= 3)); then
    scancel --quiet $(squeue -h -o %A 2>/dev/null) 2>/dev/null
    for ((k = 0; k < 100; ++k)); do [[ -z $(squeue -h -o %A 2>/dev/null) ]] && break; sleep 0.2; done
  fi
  for ((k = ${#pids[@]} - 1; k >= 0; --k)); do kill "${pids[k]}" 2>/dev/null; wait "${pids[k]}" 2>/dev/null; done
  # A job step outliving its slurmd: every such process carries this cluster's SLURM_CONF.
  for env in /proc/[0-9]*/environ; do
    pid=${env#/proc/} pid=${pid%/environ}
    ((pid != $$)) && grep -qsz -x "SLURM_CONF=$work/slurm.conf" "$env" || continue
    command=$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)
    ! kill -KILL "$pid" 2>/dev/null || echo "slurm_test: killed $pid, left running by the cluster: $command"
  done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

# Without Slurm's client on PATH (bash alone there): one line naming the package, nothing made.
mkdir "$work/bare"
ln -s "$(command -v bash)" "$work/bare/bash"
PATH=$work/bare CROSSCHECK=$crosscheck "$here/run_slurm.sh" 3 "$work/nosbatch" --programs "$program_dir" > "$work/nosbatch.txt" 2> "$work/nosbatch.err" &&
  status=0 || status=$?
((status == 2)) || fail "without sbatch run_slurm.sh exited $status, not 2: $(cat "$work/nosbatch.err")"
(($(wc -l < "$work/nosbatch.err") == 1)) && grep -qx "run_slurm.sh: Slurm's sbatch is not on PATH (Debian: apt-get install slurm-client)" "$work/nosbatch.err" ||
  fail "without sbatch run_slurm.sh said: $(cat "$work/nosbatch.err")"
[[ ! -e $work/nosbatch && ! -s $work/nosbatch.txt ]] || fail "without sbatch run_slurm.sh went on"

free_port() { perl -MIO::Socket::INET -e 'print IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 1)->sockport'; }
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log" "$work/run"
chmod 700 "$work/munge"
head -c 1024 /dev/urandom > "$work/munge/munge.key"
chmod 400 "$work/munge/munge.key"
: > "$work/plugstack.conf"
host=$(hostname -s)
cat > "$work/slurm.conf" << EOF
ClusterName=crosscheck-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
PlugStackConfig=$work/plugstack.conf
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
SlurmdParameters=config_overrides
ReturnToService=2
KillWait=2
# Four CPUs whatever the machine has: two shards of two CPUs at once, the third waits for them.
NodeName=crosscheck-node NodeHostname=$host NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=crosscheck Nodes=crosscheck-node Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm.conf
unset SBATCH_PARTITION SBATCH_ACCOUNT SBATCH_TIMELIMIT SBATCH_JOB_NAME

munged -F -f --key-file="$work/munge/munge.key" --socket="$work/munge/socket" --pid-file="$work/munge/pid" \
  --log-file="$work/log/munged.log" --seed-file="$work/munge/seed" > "$work/log/munged.out" 2>&1 &
pids+=($!)
for ((k = 0; k < 100; ++k)); do [[ -S $work/munge/socket ]] && break; sleep 0.1; done
[[ -S $work/munge/socket ]] || fail "munged did not start: $(cat "$work/log/munged.out")"
slurmctld -D -f "$SLURM_CONF" > "$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N crosscheck-node -f "$SLURM_CONF" > "$work/log/slurmd.out" 2>&1 &
pids+=($!)
for ((k = 0; k < 300; ++k)); do [[ $(sinfo -h -o %T 2>/dev/null) == idle ]] && break; sleep 0.2; done
[[ $(sinfo -h -o %T 2>/dev/null) == idle ]] || fail "the node did not come up: $(sinfo 2>&1; tail -n 5 "$work/log/slurmctld.out" "$work/log/slurmd.out")"

# The cross-checker behind a wrapper that notes each call's arguments; a shard named in FREEZE
# (shards I/N, or "all") is stopped (SIGSTOP) once it has taken over SIGTERM (the tool blocks it
# in every thread but the one that waits for it), its pid left in frozen-I, so that it ends only
# when the test says: Slurm's SIGCONT and SIGTERM at a cancel, or the test's SIGCONT.
cat > "$work/crosscheck" << EOF
#!/usr/bin/env bash
echo "\$*" >> $(printf %q "$work/calls.txt")
shard=''
for ((i = 1; i < \$#; ++i)); do [[ \${!i} != --shard ]] || { j=\$((i + 1)); shard=\${!j}; }; done
if [[ -z \$shard || (\${FREEZE:-} != all && " \${FREEZE:-} " != *" \$shard "*) ]]; then
  exec $(printf %q "$crosscheck") "\$@"
fi
$(printf %q "$crosscheck") "\$@" & child=\$!
tool=\$(readlink -f $(printf %q "$crosscheck"))
# SigBlk: the signals the main thread blocks, SIGTERM (15) among them once the tool watches it.
while :; do
  blocked=\$(awk '/^SigBlk:/ { print \$2 }' /proc/\$child/status 2>/dev/null)
  [[ \$(readlink /proc/\$child/exe) != "\$tool" || \$((0x\${blocked:-0} & 0x4000)) == 0 ]] || break
  kill -0 \$child || exit 1
  sleep 0.05
done
kill -STOP \$child
echo \$child > $(printf %q "$work")/frozen-\${shard%%/*}
wait \$child
EOF
chmod +x "$work/crosscheck"
export CROSSCHECK=$work/crosscheck CPUS=2
cd "$work/run"
flags=(--programs "$program_dir" --tests 12 --keep-going --seed 11 --shrink-seconds 0)
tests() { grep -h $'^test\t' "$@" | cut -f1-5 | sort; }
# Waits until shards 1 and 2 are held (their pids in frozen-1 and frozen-2) while run_slurm.sh,
# pid $1 with its standard error in $2, still runs.
held() {
  local k
  for ((k = 0; k < 600; ++k)); do
    [[ ! -s $work/frozen-1 || ! -s $work/frozen-2 ]] || return 0
    kill -0 "$1" 2>/dev/null || fail "run_slurm.sh ended before shards 1 and 2 were held: $(cat "$2")"
    sleep 0.1
  done
  fail "shards 1 and 2 were not held: $(squeue -r)"
}

# 1. Three shards against one run.
set +e
"$crosscheck" "${flags[@]}" --jobs 2 --results single > single.txt 2>&1
single=$?
"$here/run_slurm.sh" 3 out "${flags[@]}" > shards.txt 2> shards.err
joined=$?
set -e
cat shards.err
((single == 0)) || fail "the single run exited $single: $(tail -n 3 single.txt)"
((joined == 0)) || fail "run_slurm.sh exited $joined: $(tail -n 5 shards.txt out/join.err)"
shard_files=(out/shard-{1,2,3}/results.tsv)
[[ -n $(tests single/results.tsv) ]] || fail "the single run recorded no test"
[[ -z $(tests "${shard_files[@]}" | uniq -d) ]] || fail "shards ran the same test twice: $(tests "${shard_files[@]}" | uniq -d | head -3)"
diff <(tests single/results.tsv) <(tests "${shard_files[@]}") || fail "the shards' tests differ from the single run's (< single, > shards)"
[[ $(head -1 shards.txt) == "crosscheck: merged 3 shards of seed 11, "* ]] || fail "the output does not start with the join: $(head -1 shards.txt)"
last() { grep -E '^(OK|FAILED): ' "$1"; }
[[ $(last shards.txt) == "$(last single.txt)" ]] || fail "the join says \"$(last shards.txt)\", the single run \"$(last single.txt)\""
[[ -s out/report.html ]] || fail "the join wrote no report"
for i in 1 2 3; do
  grep -qx -- "--jobs 2 ${flags[*]} --shard $i/3 --results out/shard-$i" "$work/calls.txt" ||
    fail "shard $i was not called with --jobs 2 before the flags: $(cat "$work/calls.txt")"
  grep -q "^OK: shard $i/3: " out/shard-$i/console.txt || fail "shard $i's console is not in its folder"
done
grep -q '^run_slurm.sh: job [0-9]* runs 3 shards on 2 CPU(s) each, job [0-9]* the join after them' shards.err ||
  fail "run_slurm.sh did not say which jobs it submitted"
counted=$(tests "${shard_files[@]}" | wc -l)

# 2. Shard 2 cancelled while it runs, shard 3 while it waits for the CPUs that shards 1 and 2 hold;
# shard 1, held until then, goes on to its end.
FREEZE='1/3 2/3' "$here/run_slurm.sh" 3 lost "${flags[@]}" > lost.txt 2> lost.err &
runner=$!
held $runner lost.err
array=$(awk '/^run_slurm.sh: job / { print $3; exit }' lost.err)
[[ -n $array ]] || fail "run_slurm.sh did not submit: $(cat lost.err)"
[[ $(squeue -h -j "${array}_3" -o %T) == PENDING ]] || fail "shard 3 is not waiting: $(squeue -r)"
scancel "${array}_3"
scancel "${array}_2"
kill -CONT "$(cat "$work/frozen-1")"
wait $runner && lost=0 || lost=$?
cat lost.err
((lost == 2)) || fail "with two shards cancelled run_slurm.sh exited $lost, not 2: $(cat lost.txt)"
grep -qx "join_shards.sh: shard 2/3 did not finish (lost/shard-2/results.tsv is cut short); its console: lost/shard-2/console.txt" lost.txt ||
  fail "the join does not say that shard 2 did not finish: $(cat lost.txt)"
grep -qx "join_shards.sh: shard 3/3 wrote no results; its console: lost/shard-3/console.txt" lost.txt ||
  fail "the join does not say that shard 3 wrote nothing: $(cat lost.txt)"
for i in 2 3; do grep -qx "crosscheck: shard $i/3 is missing" lost.txt || fail "shard $i is not named missing: $(cat lost.txt)"; done
! grep -qE '^(OK|FAILED): ' lost.txt || fail "a run with shards missing printed a verdict: $(cat lost.txt)"

# 3. SIGINT while every shard is frozen: both jobs cancelled. (A background job ignores SIGINT
# unless it is given back its default.)
rm -f "$work"/frozen-*
FREEZE=all env --default-signal=INT "$here/run_slurm.sh" 3 interrupted "${flags[@]}" > interrupted.txt 2> interrupted.err &
runner=$!
held $runner interrupted.err
kill -INT $runner
wait $runner && interrupted=0 || interrupted=$?
cat interrupted.err
((interrupted == 130)) || fail "interrupted, run_slurm.sh exited $interrupted, not 130"
read -r array join < <(awk '/^run_slurm.sh: job / { print $3, $12; exit }' interrupted.err)
grep -qx "run_slurm.sh: interrupted: cancelled jobs $array and $join" interrupted.err || fail "run_slurm.sh did not say what it cancelled"
for ((k = 0; k < 100; ++k)); do [[ -z $(squeue -h -o %A) ]] && break; sleep 0.2; done
[[ -z $(squeue -h -o %A) ]] || fail "jobs are left after the interrupt: $(squeue -r)"
for id in "$join" "${array}_1" "${array}_2" "${array}_3"; do
  [[ $(scontrol show job -o "$id" | grep -o 'JobState=[A-Z]*') == JobState=CANCELLED ]] || fail "job $id was not cancelled: $(scontrol show job -o "$id")"
done
echo "slurm_test: 3 shards as one array job: $counted tests as in one run, $(last shards.txt); two cancelled shards named missing; SIGINT cancelled both jobs"

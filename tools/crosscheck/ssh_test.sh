#!/usr/bin/env bash
# run_shards.sh over real ssh logins: an sshd of the test's own on a port the kernel picked, bound to
# 127.0.0.1, with a host key and a login key made for it in a scratch folder, and a login file of
# two "hosts" (localhost and 127.0.0.1, two shards at once each). The logins land in a folder of
# their own (the sshd's ForceCommand), not the one run_shards.sh starts in, so each shard's folder
# reaches this side only through --return. Checks:
#   - without rsync on PATH, run_shards.sh stops before any shard with one line naming the package;
#     with hosts that lack the tool, it names each of them, having logged in once to each;
#   - run_shards.sh 4 beside one run of the same --seed, --tests and --keep-going: the join counts
#     exactly the single run's tests, each once, with its summary line and status; every shard ran
#     on the far side and came back, and both logins ran shards;
#   - a shard whose host dies before it writes anything (its results never come back) is named
#     missing, status 2.
# Nothing of the machine's own ssh settings is read or changed: the client reads the scratch
# ssh_config (through GNU parallel's PARALLEL_SSH), the sshd its own config (sshd -f); HOME points
# into the scratch folder while run_shards.sh runs, and ~/.ssh is checked to be as it was. The
# sshd is stopped by pid on every way out. /run/sshd, the empty folder every sshd needs (Debian's
# own service makes it at its start; it is gone at the next boot), is made when missing and left:
# removing it would break any other sshd started meanwhile, another run of this test among them.
#
#   ssh_test.sh CROSSCHECK PROGRAM_DIR
#
# Without the Debian packages (openssh-server, openssh-client, rsync, parallel), or not run as root:
# fails under CI (CI=true), otherwise skips (77). Cost: about 15 s of wall time and 15 CPU seconds
# (--tests 12, two CPUs a shard).
set -euo pipefail
crosscheck=$1 program_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

sshd=$(command -v sshd || echo /usr/sbin/sshd)
need=()
[[ -x $sshd ]] || need+=(openssh-server)
for pair in ssh:openssh-client ssh-keygen:openssh-client rsync:rsync parallel:parallel; do
  command -v "${pair%%:*}" >/dev/null || [[ " ${need[*]} " == *" ${pair#*:} "* ]] || need+=("${pair#*:}")
done
if ((${#need[@]})) || ((EUID != 0)); then
  ((${#need[@]} == 0)) || echo "ssh_test: ${need[*]} not installed (Debian: apt-get install ${need[*]})"
  ((EUID == 0)) || echo "ssh_test: needs root: its sshd runs as root, with /run/sshd"
  [[ ${CI:-} == true ]] && exit 1
  exit 77
fi

work=$(mktemp -d /tmp/crosscheck-ssh-XXXXXX)
home=$(getent passwd "$(id -un)" | cut -d: -f6)
dot_ssh() { ls -la --time-style=full-iso "$home/.ssh" 2>&1 || true; }
dot_ssh_before=$(dot_ssh)
sshd_pid=''
stop() {
  set +e
  [[ -z $sshd_pid ]] || { kill "$sshd_pid"; wait "$sshd_pid"; } 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "ssh_test: $*"; exit 1; }

# 1. No rsync: one line before anything starts. PATH holds bash, parallel and ssh alone.
mkdir "$work/bare"
ln -s "$(command -v bash)" "$work/bare/bash"
ln -s "$(command -v parallel)" "$work/bare/parallel"
ln -s "$(command -v ssh)" "$work/bare/ssh"
printf '2/localhost\n2/127.0.0.1\n' > "$work/logins"
PATH=$work/bare SSHLOGINFILE=$work/logins CROSSCHECK=$crosscheck "$here/run_shards.sh" 4 "$work/norsync" --programs "$program_dir" \
  > "$work/norsync.txt" 2> "$work/norsync.err" && status=0 || status=$?
((status == 2)) || fail "without rsync run_shards.sh exited $status, not 2: $(cat "$work/norsync.err")"
(($(wc -l < "$work/norsync.err") == 1)) && grep -q 'rsync is not installed.*(Debian: apt-get install rsync)' "$work/norsync.err" ||
  fail "without rsync run_shards.sh said: $(cat "$work/norsync.err")"
[[ ! -e $work/norsync && ! -s $work/norsync.txt ]] || fail "without rsync run_shards.sh started anyway"

# 2. The sshd, its keys and the client's config, all in the scratch folder.
port=$(perl -MIO::Socket::INET -e 'print IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 1)->sockport')
ssh-keygen -q -t ed25519 -N '' -C crosscheck-ssh-test-host -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -C crosscheck-ssh-test-login -f "$work/login_key"
cp "$work/login_key.pub" "$work/authorized_keys"
mkdir -p "$work/remote" "$work/home/run"
cat > "$work/sshd_config" << EOF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AllowUsers $(id -un)
# The scratch folder lies under /tmp, which everyone may write to.
StrictModes no
UsePAM no
PermitTTY no
X11Forwarding no
AllowTcpForwarding no
PrintMotd no
ForceCommand cd $work/remote && eval "\$SSH_ORIGINAL_COMMAND"
EOF
{
  printf '[localhost]:%s %s\n' "$port" "$(cat "$work/host_key.pub")"
  printf '[127.0.0.1]:%s %s\n' "$port" "$(cat "$work/host_key.pub")"
} > "$work/known_hosts"
cat > "$work/ssh_config" << EOF
Host localhost 127.0.0.1
  Port $port
  User $(id -un)
  AddressFamily inet
  IdentityFile $work/login_key
  IdentitiesOnly yes
  IdentityAgent none
  UserKnownHostsFile $work/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
EOF
[[ -d /run/sshd ]] || mkdir -m 755 /run/sshd
"$sshd" -D -e -f "$work/sshd_config" 2> "$work/sshd.log" &
sshd_pid=$!
export PARALLEL_SSH="ssh -F $work/ssh_config"
for ((k = 0; k < 100; ++k)); do $PARALLEL_SSH 127.0.0.1 true 2>/dev/null && break; sleep 0.1; done
$PARALLEL_SSH localhost true || fail "no login through the test's sshd: $(cat "$work/sshd.log")"

# The cross-checker behind a wrapper that notes each call's login and arguments; lose3 is a host
# that dies as shard 3 starts.
printf '#!/usr/bin/env bash\necho "$PARALLEL_SSHLOGIN $*" >> %q\nexec %q "$@"\n' "$work/calls.txt" "$crosscheck" > "$work/crosscheck"
printf '#!/usr/bin/env bash\n[[ " $* " != *" --shard 3/4 "* ]] || kill -KILL $$\nexec %q "$@"\n' "$crosscheck" > "$work/lose3"
chmod +x "$work/crosscheck" "$work/lose3"
flags=(--programs "$program_dir" --tests 12 --keep-going --seed 13 --shrink-seconds 0 --jobs 2)
tests() { grep -h $'^test\t' "$@" | cut -f1-5 | sort; }
last() { grep -E '^(OK|FAILED): ' "$1"; }

# 3. A host without the tool: the hosts are asked first, and each that lacks it is named. The tool
# is here at tool/crosscheck, but not in the folder where the logins land.
cd "$work/home/run"
mkdir tool
ln -s "$crosscheck" tool/crosscheck
HOME=$work/home SSHLOGINFILE=$work/logins CROSSCHECK=tool/crosscheck "$here/run_shards.sh" 4 notool "${flags[@]}" > notool.txt 2> notool.err &&
  status=0 || status=$?
((status == 2)) || fail "with no tool on the hosts run_shards.sh exited $status, not 2: $(cat notool.err)"
for login in localhost 127.0.0.1; do
  grep -qx "run_shards.sh: $login: no cross-checker at tool/crosscheck" notool.err || fail "the host $login was not named: $(cat notool.err)"
done
[[ ! -e notool && ! -s notool.txt ]] || fail "with no tool on the hosts run_shards.sh started anyway"

# 4. Four shards over the two logins against one run.
set +e
"$crosscheck" "${flags[@]}" --results single > single.txt 2>&1
single=$?
HOME=$work/home SSHLOGINFILE=$work/logins JOBS=2 CROSSCHECK=$work/crosscheck "$here/run_shards.sh" 4 out "${flags[@]}" > shards.txt 2> shards.err
joined=$?
set -e
cat shards.err
((single == 0)) || fail "the single run exited $single: $(tail -n 3 single.txt)"
((joined == 0)) || fail "run_shards.sh over ssh exited $joined: $(cat shards.err shards.txt | tail -8)"
shard_files=(out/shard-{1,2,3,4}/results.tsv)
for i in 1 2 3 4; do
  [[ -f $work/remote/run/out/shard-$i/results.tsv ]] || fail "shard $i did not run on the far side"
  cmp -s "$work/remote/run/out/shard-$i/results.tsv" "out/shard-$i/results.tsv" || fail "shard $i's results did not come back"
  grep -q "^OK: shard $i/4: " "out/shard-$i/console.txt" || fail "shard $i's console did not come back"
done
[[ -z $(tests "${shard_files[@]}" | uniq -d) ]] || fail "shards ran the same test twice"
[[ -n $(tests single/results.tsv) ]] || fail "the single run recorded no test"
diff <(tests single/results.tsv) <(tests "${shard_files[@]}") || fail "the shards' tests differ from the single run's (< single, > shards)"
[[ $(head -1 shards.txt) == "crosscheck: merged 4 shards of seed 13, "* ]] || fail "the output does not start with the join: $(head -1 shards.txt)"
[[ $(last shards.txt) == "$(last single.txt)" ]] || fail "the join says \"$(last shards.txt)\", the single run \"$(last single.txt)\""
for login in localhost 127.0.0.1; do
  grep -q "^$login --programs " "$work/calls.txt" || fail "no shard ran through the login $login: $(cat "$work/calls.txt")"
done
counted=$(tests "${shard_files[@]}" | wc -l)

# 5. Shard 3's host dies: its results never come back.
HOME=$work/home SSHLOGINFILE=$work/logins JOBS=2 CROSSCHECK=$work/lose3 "$here/run_shards.sh" 4 lost "${flags[@]}" > lost.txt 2> lost.err &&
  lost=0 || lost=$?
((lost == 2)) || fail "with shard 3 lost run_shards.sh exited $lost, not 2: $(cat lost.txt lost.err)"
grep -qx 'join_shards.sh: shard 3/4 wrote no results; its console: lost/shard-3/console.txt' lost.txt ||
  fail "the join does not say that shard 3 wrote nothing: $(cat lost.txt lost.err)"
grep -qx 'crosscheck: shard 3/4 is missing' lost.txt || fail "shard 3 is not named missing: $(cat lost.txt lost.err)"
! grep -qE '^(OK|FAILED): ' lost.txt || fail "a run with a shard missing printed a verdict: $(cat lost.txt)"

[[ $(dot_ssh) == "$dot_ssh_before" ]] || fail "$home/.ssh changed: $(dot_ssh)"
echo "ssh_test: 4 shards over 2 ssh logins: $counted tests as in one run, $(last shards.txt); a lost shard named missing; no rsync refused up front"

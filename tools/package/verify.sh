#!/usr/bin/env bash
# verify.sh [DIR [TASK...]]: the format's own verifier on the four packages in DIR (default
# build/package, where make package writes them; TASK... picks some of them), every part of each (config, statement, validators, data,
# submissions: every submission compiled and judged under the package's time limit). Each package
# must end with "TASK tested: 0 errors, 0 warnings"; for one that does, its verdict line for each
# submission and the limit it set are printed; for one that does not, the verifier's whole report.
# Status 0 when all four are silent, 1 otherwise.
#
# The verifier is the pinned copy ../shared/problemtools beside the project's root, only read: it
# is copied to a scratch folder and its helpers are built there (make, a C++ compiler). It needs
# /usr/bin/python3 with the Debian packages that .ci/run installs (python3-yaml, python3-plastex,
# the TeX Live collections, tidy, ghostscript). Without ../shared it says so and skips (status 0);
# under CI (CI=true) that is a failure. PROBLEMTOOLS=DIR names another copy.
#
# The four run at once, one verifier each (each judges its submissions one at a time): about as
# long as the slowest package, a few minutes.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
problemtools=${PROBLEMTOOLS:-$root/../shared/problemtools}
packages=${1:-$root/build/package}
tasks=(buckets zentrofa tips kettrix)
(($# > 1)) && tasks=("${@:2}")

if [[ ! -d $problemtools/problemtools ]]; then
  if [[ ${CI:-} == true ]]; then
    echo "verify: $problemtools: no such folder: CI runs the format's verifier on every package" >&2
    exit 1
  fi
  echo "verify: $problemtools: no such folder: the format's verifier is skipped"
  exit 0
fi
for task in "${tasks[@]}"; do
  [[ -f $packages/$task/problem.yaml ]] || { echo "verify: $packages/$task: no package (make package writes it)" >&2; exit 1; }
done

packages=$(realpath "$packages")  # the verifiers run in the scratch copy
scratch=$(mktemp -d)
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
cp -r "$problemtools" "$scratch/problemtools"
chmod -R u+w "$scratch/problemtools"
for helper in default_validator interactive; do
  make -s -C "$scratch/problemtools/support/$helper" >"$scratch/$helper.log" 2>&1 ||
    { echo "verify: building the verifier's $helper failed:" >&2; cat "$scratch/$helper.log" >&2; exit 1; }
done

started=$SECONDS
# Each verifier judges a copy of its package in a folder of its own: the statement's compiler puts
# its class file and its .tex beside the package, in the package's parent folder, and removes them
# when done, so four at once in one parent folder pull the class file from under each other ("Could
# not compile problem statement", one run in a few).
for task in "${tasks[@]}"; do
  mkdir "$scratch/one-$task"
  cp -r "$packages/$task" "$scratch/one-$task/$task"
done
for task in "${tasks[@]}"; do
  (cd "$scratch/problemtools" && PYTHONPATH="$scratch/problemtools" /usr/bin/python3 -m problemtools.verifyproblem \
     "$scratch/one-$task/$task" -p config statement validators data submissions >"$scratch/$task.log" 2>&1) &
  pids+=($!)
done
failed=0
for i in "${!tasks[@]}"; do
  task=${tasks[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  summary=$(grep -E "^$task tested: [0-9]+ errors?, [0-9]+ warnings?" "$scratch/$task.log" | tail -n 1 || true)
  if [[ $status -eq 0 && $summary == "$task tested: 0 errors, 0 warnings" ]]; then
    echo "verify: $summary"
    # Its verdict on each submission (contestant solutions included), and the limit it set.
    grep -E "^ +(AC|PAC|WA|TLE|RTE) submission .* OK|^ +Slowest AC runtime" "$scratch/$task.log" | sed "s/^ */verify: $task: /" || true
  else
    echo "verify: $task: ${summary:-no summary line} (the verifier's status $status); its report:" >&2
    sed 's/^/  /' "$scratch/$task.log" >&2
    failed=1
  fi
done
pids=()
echo "verify: ${#tasks[@]} packages in $((SECONDS - started)) s"
exit $failed

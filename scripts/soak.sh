#!/usr/bin/env bash
# The long monkey soak: sessions of random but legal input (monkey.h), in
# parallel, until they have spent the asked number of minutes inside fights.
#
#   scripts/soak.sh FIGHT_MINUTES [JOBS]
#
# Each session lasts 10 simulated minutes with its own seed. Odd seeds start
# as the app does (splashes, menus); even seeds start in a fight on one of
# the stage x difficulty x mode choices, in turn, and wander on from there.
# A fault is a non-zero status, a sanitizer report or a hang; its command,
# error output and event log are kept under the output folder
# (ZORVANE_SOAK_OUT, default build/soak). The binary is the sanitizer build's
# unless ZORVANE_BIN names another. Ends with status 1 when any run faulted.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/soak.sh FIGHT_MINUTES [JOBS]}
jobs=${2:-$(nproc)}
binary=${ZORVANE_BIN:-build/ci/bin/zorvane}
out=${ZORVANE_SOAK_OUT:-build/soak}
seconds=600
mkdir -p "$out"
rm -f "$out"/*.result

session_args() {
  local seed=$1
  if ((seed % 2)); then
    echo "--monkey $seed"
    return
  fi
  local pick=$(((seed / 2) % 56))
  echo "--monkey $seed --fight --stage $((pick / 8 + 1)) --difficulty $((pick / 2 % 4 + 1)) --mode $((pick % 2 + 2))"
}

# Fight steps of the finished runs so far, and their faults.
tally() {
  cat "$out"/*.result 2>/dev/null |
    awk '{ steps += ($1 == "ok") ? $2 : $3; if ($1 != "ok") faults++ }
         END { printf "%d %d %d\n", steps, faults, NR }'
}

start=$SECONDS
seed=${ZORVANE_SOAK_FIRST_SEED:-1}
running=0
while :; do
  read -r steps faults done < <(tally)
  # Runs under way will add about as much as the finished ones did on average.
  expected=$steps
  ((done > 0)) && expected=$((steps + running * steps / done))
  ((expected / 3600 >= target)) && break
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
    continue
  fi
  # shellcheck disable=SC2046  # the arguments are words on purpose
  bash scripts/lib/monkey_run.sh "$binary" "$out" "session-$seed" "$seconds" \
    $(session_args "$seed") &
  running=$((running + 1))
  seed=$((seed + 1))
done
wait || true
read -r steps faults done < <(tally)
echo "soak: $done sessions, $((steps / 3600)) fight-minutes, $faults faults," \
  "$(((SECONDS - start) / 60)) min with $jobs jobs"
# No fault is no match: grep's status 1 must not end the script under pipefail.
{ grep -l '^fault' "$out"/*.result 2>/dev/null || true; } | sed 's/\.result$//' | while read -r f; do
  echo "soak: fault in $(basename "$f"): $(cat "$f.result"); see $f/" >&2
done
((faults == 0))

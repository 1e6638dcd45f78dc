#!/usr/bin/env bash
# One monkey run of the game and its verdict, shared by the CI sweep
# (scripts/ci/monkey.sh) and the long soak (scripts/soak.sh).
#
#   monkey_run.sh BINARY OUTDIR NAME SECONDS ARGS...
#
# Runs BINARY headless for SECONDS simulated seconds with ARGS (which include
# --monkey SEED) in a data folder of its own, and writes OUTDIR/NAME.result:
#   ok <fight steps>          the run ended with status 0 and nothing reported
#   fault <why> <fight steps> a non-zero status, a sanitizer report, a hang
#                             (no end within the wall-clock limit) or no tally
# The run's standard error and event log stay in OUTDIR/NAME/ for a fault;
# a passing run's folder is removed.
set -uo pipefail
binary=$1 outdir=$2 name=$3 seconds=$4
shift 4
dir="$outdir/$name"
mkdir -p "$dir/data"
# Generous: a sanitizer build steps a fight many times faster than real time.
limit=$(awk -v s="$seconds" 'BEGIN { printf "%d", 60 + s * 2 }')
timeout -k 10 "$limit" "$binary" --headless --quiet --seconds "$seconds" \
  --data-dir "$dir/data" --events "$dir/events.jsonl" "$@" \
  >"$dir/stdout.txt" 2>"$dir/stderr.txt"
status=$?
steps=$(grep -o '"fightSteps":[0-9]*' "$dir/events.jsonl" 2>/dev/null | tail -1 | cut -d: -f2)
why=""
if ((status == 124 || status == 137)); then
  why="hang"
elif ((status != 0)); then
  why="status-$status"
elif grep -qE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:' \
  "$dir/stderr.txt"; then
  why="sanitizer"
elif [[ -z "$steps" ]]; then
  why="no-tally"
fi
if [[ -z "$why" ]]; then
  echo "ok $steps" >"$outdir/$name.result"
  rm -rf "$dir"
else
  echo "fault $why ${steps:-0}" >"$outdir/$name.result"
  { printf '%q ' "$binary" --headless --seconds "$seconds" "$@"; echo; } >"$dir/command.txt"
fi

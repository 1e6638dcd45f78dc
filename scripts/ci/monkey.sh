#!/usr/bin/env bash
# The monkey sweep under the sanitizers: random but legal input (monkey.h)
# for 30 simulated seconds in a fight on every stage x difficulty x mode,
# plus three launches that go from the splashes through the menus into
# fights. Every run must end with status 0 and no sanitizer report.
# Runs on the ci build's binary, as many at once as there are cores.
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=${ZORVANE_BIN:-build/ci/bin/zorvane}
out=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-monkey.XXXXXX")
trap 'rm -rf "$out"' EXIT

runs=()
seed=1
for stage in 1 2 3 4 5 6 7; do
  for difficulty in 1 2 3 4; do
    for mode in 2 3; do
      runs+=("fight-$stage-$difficulty-$mode 30 --monkey $seed --fight --stage $stage --difficulty $difficulty --mode $mode")
      seed=$((seed + 1))
    done
  done
done
for launch in 1 2 3; do
  runs+=("launch-$launch 120 --monkey $((1000 + launch))")
done

printf '%s\n' "${runs[@]}" |
  xargs -P "$(nproc)" -L 1 bash scripts/lib/monkey_run.sh "$binary" "$out"

faults=0 steps=0
for result in "$out"/*.result; do
  read -r verdict rest <"$result"
  name=$(basename "$result" .result)
  if [[ $verdict == ok ]]; then
    steps=$((steps + rest))
  else
    faults=$((faults + 1))
    echo "monkey: $name: ${rest% *}; the run's command, error output and events:" >&2
    cat "$out/$name/command.txt" "$out/$name/stderr.txt" >&2
    tail -n 20 "$out/$name/events.jsonl" >&2 || true
  fi
done
count=$(ls "$out"/*.result | wc -l)
echo "monkey: $count runs, $((steps / 60)) s in fights, $faults faults"
((count == ${#runs[@]} && faults == 0))

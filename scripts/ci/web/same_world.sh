#!/usr/bin/env bash
# same_world.sh NATIVE_ZORVANE NODE_JS WORK: one simulation on both platforms.
#   1. the simulation's math table gives its exact bits under node;
#   2. the four scripted fights of bench/same_fights.sh, the golden fight and
#      a bot fight end in byte-identical world dumps and event logs natively
#      and under node, and the golden fight in the stored hash;
#      and the progress files they leave are byte for byte the same;
#   3. every fight either side recorded replays on the other side to its
#      closing hash.
# Exit status 0 when all of it holds.
set -euo pipefail
cd "$(dirname "$0")/../../.."
native=$(realpath "$1") node_js=$(realpath "$2") work=$3
assets=$(dirname "$native")/assets
rm -rf "$work"
mkdir -p "$work"
node_run() { node --no-experimental-fetch "$@"; }

node_run "$(dirname "$node_js")/zorvane_sim_math_check.js"

# The node build as a program of its own, for the scripts that run two builds.
wrapper=$work/zorvane-node
printf '#!/bin/sh\nexec node --no-experimental-fetch %q "$@"\n' "$node_js" >"$wrapper"
chmod +x "$wrapper"
status=0
ZORVANE_ASSETS=$assets bash bench/same_fights.sh "$native" "$wrapper" "$work/fights" || status=1

# The golden fight and a bot fight, each with its recording kept.
golden=(--fight --team ryu --stage 2 --difficulty 2 --mode 2 --seed 60 --seconds 60
  --input tests/golden/fight60.txt)
bot=(--bot --fight --team girl --stage 4 --difficulty 3 --mode 2 --seed 31 --seconds 90)
# The progress files a run leaves (its recordings, named by time, left out).
progress() { (cd "$1" && find . -maxdepth 1 -type f -print0 | sort -z | xargs -0 -r sha256sum); }
for name in golden bot; do
  declare -n flags=$name
  for side in native node; do
    bin=$native
    [[ $side == node ]] && bin=$wrapper
    mkdir -p "$work/$side-$name-data"
    "$bin" --headless --quiet --assets "$assets" "${flags[@]}" --data-dir "$work/$side-$name-data" --hash \
      --dump "$work/$side-$name.json" --events "$work/$side-$name.jsonl" >"$work/$side-$name.out"
  done
  if cmp -s "$work/native-$name.json" "$work/node-$name.json" &&
    cmp -s "$work/native-$name.jsonl" "$work/node-$name.jsonl" &&
    [[ "$(progress "$work/native-$name-data")" == "$(progress "$work/node-$name-data")" ]]; then
    echo "same  $name ($(wc -l <"$work/node-$name.jsonl") events, hash $(tail -1 "$work/node-$name.out"))"
  else
    echo "DIFF  $name (see $work)"
    status=1
  fi
done
expected=$(head -1 tests/golden/fight60.hash)
if [[ $(tail -1 "$work/node-golden.out") != "$expected" ]]; then
  echo "the golden fight under node ends in $(tail -1 "$work/node-golden.out"), not $expected"
  status=1
fi

# Each side's recordings played back by the other.
replays=0
for pair in "native:base:$wrapper" "node:new:$native"; do
  IFS=: read -r side fights player <<<"$pair"
  for zrp in "$work/$side"-*-data/replays/*.zrp "$work/fights/$fights"-*-data/replays/*.zrp; do
    [[ -f $zrp ]] || continue
    replays=$((replays + 1))
    if ! "$player" --headless --assets "$assets" --replay "$zrp" >"$work/replay.out" 2>&1; then
      echo "a fight recorded by the $side build does not replay on the other: $zrp"
      cat "$work/replay.out"
      status=1
    fi
  done
done
echo "same world: $replays recordings replayed on the other platform"
exit $status

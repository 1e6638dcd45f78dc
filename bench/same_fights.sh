#!/usr/bin/env bash
# same_fights.sh: runs four scripted fights (one player with partners, two
# players, a busy stage, a long run) with two builds of the game and compares
# their world dumps and event logs byte for byte. Used before landing a speed
# change that must not change behaviour.
#   bench/same_fights.sh <baseline zorvane> <new zorvane> [work folder]
# Both read the asset pack next to the baseline binary (or $ZORVANE_ASSETS).
# Exit status 0 when every pair is identical.
set -euo pipefail
base=$1 new=$2
work=${3:-$(mktemp -d)}
mkdir -p "$work"
assets=${ZORVANE_ASSETS:-$(dirname "$base")/assets}

# A key presser: walks right in bursts, moves up and down the street, punches,
# kicks, jumps and throws powers on a fixed rhythm. Player 2 (arrows, P, L, K,
# full stop) plays along in two-player fights.
script() {
  local seconds=$1 two=$2
  awk -v S="$seconds" -v TWO="$two" 'BEGIN {
    for (t = 0.5; t < S; t += 0.25) {
      k = int(t * 4) % 16
      if (k == 0) printf "%.2f key down 127\n", t
      if (k == 10) printf "%.2f key up 127\n", t
      if (k % 2 == 1) printf "%.2f key down %d\n%.2f key up %d\n", t, (k % 4 == 1 ? 145 : 125), t + 0.05, (k % 4 == 1 ? 145 : 125)
      if (k == 6) printf "%.2f key down 146\n%.2f key up 146\n", t, t + 0.2
      if (k == 12) printf "%.2f key down 142\n%.2f key up 142\n", t, t + 0.2
      if (k == 14 && int(t) % 3 == 0) printf "%.2f key down 59\n%.2f key up 59\n", t, t + 0.05
      if (k == 8 && int(t) % 5 == 0) printf "%.2f key down 137\n%.2f key up 137\n", t, t + 0.05
      if (TWO) {
        if (k == 2) printf "%.2f key down 27\n", t
        if (k == 9) printf "%.2f key up 27\n", t
        if (k % 4 == 3) printf "%.2f key down 139\n%.2f key up 139\n", t + 0.1, t + 0.15
        if (k == 13) printf "%.2f key down 135\n%.2f key up 135\n", t + 0.1, t + 0.15
      }
    }
  }' | sort -s -n -k1,1
}

# name | seconds | two players | flags
fights=(
  "one|40|0|--stage 3 --difficulty 2 --mode 2 --team ryu,girl,krio,darkjon,ryuevil"
  "two|40|1|--stage 2 --difficulty 3 --mode 3 --team girl,ryu"
  "busy|60|0|--stage 7 --difficulty 4 --mode 2 --team ryu,girl,krio,darkjon,ryuevil"
  "long|150|0|--stage 5 --difficulty 4 --mode 2 --team krio,ryu,girl,darkjon,ryuevil"
)

status=0
for f in "${fights[@]}"; do
  IFS='|' read -r name seconds two flags <<<"$f"
  script "$seconds" "$two" >"$work/$name.script"
  for which in base new; do
    bin=$base
    [[ $which == new ]] && bin=$new
    mkdir -p "$work/$which-$name-data"
    # shellcheck disable=SC2086
    "$bin" --headless --quiet --fight --seed 4242 $flags --seconds "$seconds" \
      --assets "$assets" --input "$work/$name.script" --data-dir "$work/$which-$name-data" \
      --dump "$work/$which-$name.json" --events "$work/$which-$name.jsonl" \
      >"$work/$which-$name.out" 2>&1
  done
  if cmp -s "$work/base-$name.json" "$work/new-$name.json" &&
    cmp -s "$work/base-$name.jsonl" "$work/new-$name.jsonl"; then
    echo "same  $name ($(wc -l <"$work/new-$name.jsonl") events)"
  else
    echo "DIFF  $name (see $work)"
    status=1
  fi
done
exit $status

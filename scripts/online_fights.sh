#!/usr/bin/env bash
# Online fights on loopback through a relay that delays, jitters and reorders
# (outside CI: it takes minutes). Each fight is a host and a guest process,
# each driven by its own monkey (random but legal input, menus and pauses
# included), for --seconds of simulated time; a fight counts as in step when
# both exit 0 with the same closing state hash; every fight either side
# recorded is also played back against its recorded end. Prints one line per
# fight that is not in step or whose recordings do not play back, then the
# tally and the input delays the hosts chose. The files of fights that are
# not in step or do not play back (recordings, event logs, output) are kept,
# and the folder holding them is named at the end.
#   scripts/online_fights.sh [fights (100)] [jobs (4)] [seconds (30)] [relay test options...]
# Default relay options: --test-delay-ms 40 --test-jitter-ms 10 --test-reorder-percent 1.
# Uses build/release (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
fights=${1:-100}
jobs=${2:-4}
seconds=${3:-30}
shift $(($# < 3 ? $# : 3))
relay_options=("$@")
if ((${#relay_options[@]} == 0)); then
  relay_options=(--test-delay-ms 40 --test-jitter-ms 10 --test-reorder-percent 1)
fi
bin=build/release/bin
for exe in zorvane zorvane-relay; do
  [[ -x $bin/$exe ]] || { echo "online_fights: no $bin/$exe (build the release preset)" >&2; exit 2; }
done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY
work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-online-fights-XXXXXX")
keep=0
trap 'kill "$relay_pid" 2>/dev/null || true; ((keep)) || rm -rf "$work"' EXIT

"$bin/zorvane-relay" --address 127.0.0.1 --port 0 "${relay_options[@]}" >"$work/relay.log" 2>&1 &
relay_pid=$!
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/relay.log")
  [[ -n $port ]] && break
  sleep 0.05
done
[[ -n ${port:-} ]] || { echo "online_fights: the relay did not start" >&2; exit 2; }
relay="ws://127.0.0.1:$port/"

# One fight; prints "ok <delay> <wall seconds>" or "FAIL <n>: why".
fight() {
  local n=$1 dir=$work/fight-$1 start code
  mkdir -p "$dir"
  start=$(date +%s.%N)
  "$bin/zorvane" --headless --quiet --host --relay "$relay" --seed "$n" --fight --mode 3 \
    --stage $((n % 7 + 1)) --monkey $((2 * n)) --seconds "$seconds" --hash \
    --events "$dir/host.events" --data-dir "$dir/host" >"$dir/host.out" 2>"$dir/host.err" &
  local host=$!
  for _ in $(seq 500); do
    code=$(sed -n 's/^zorvane: room \([A-Z]*\):.*/\1/p' "$dir/host.out" 2>/dev/null)
    [[ -n $code ]] && break
    sleep 0.02
  done
  if [[ -z $code ]]; then
    kill "$host" 2>/dev/null
    echo "FAIL $n: no room code ($(cat "$dir/host.err"))"
    return
  fi
  local guest_status=0 host_status=0
  "$bin/zorvane" --headless --quiet --join "$code" --relay "$relay" --monkey $((2 * n + 1)) \
    --seconds "$seconds" --hash --events "$dir/guest.events" --data-dir "$dir/guest" \
    >"$dir/guest.out" 2>"$dir/guest.err" ||
    guest_status=$?
  wait "$host" || host_status=$?
  local h g r
  h=$(tail -n 1 "$dir/host.out")
  g=$(tail -n 1 "$dir/guest.out")
  if ((host_status != 0 || guest_status != 0)) || [[ $h != "$g" ]]; then
    echo "FAIL $n: host $host_status $h $(head -c 200 "$dir/host.err") / guest $guest_status $g $(head -c 200 "$dir/guest.err")"
    return
  fi
  # The monkey wanders from fight to fight: each recorded fight must play
  # back to the closing state it recorded.
  local replay replays=ok
  for replay in "$dir"/host/replays/*.zrp "$dir"/guest/replays/*.zrp; do
    if ! "$bin/zorvane" --headless --quiet --replay "$replay" >"$dir/replay.out" 2>&1; then
      echo "REPLAY $n: $(basename "$replay") does not play back: $(tail -n 2 "$dir/replay.out" | head -c 300)"
      replays=off
    fi
  done
  local delay
  delay=$(sed -n 's/.*"event":"online","delay":\([0-9]*\).*/\1/p' "$dir/host.events")
  echo "ok ${delay:-?} $(echo "$(date +%s.%N) - $start" | bc) $replays"
  [[ $replays == off ]] || rm -rf "$dir"
}
export -f fight
export work bin relay seconds

seq "$fights" | xargs -P "$jobs" -I{} bash -c 'fight {}' >"$work/results"
grep -E '^(FAIL|REPLAY)' "$work/results" || true
ok=$(grep -c '^ok' "$work/results" || true)
replayed=$(grep -c '^ok.* ok$' "$work/results" || true)
echo "relay: ${relay_options[*]}"
echo "$ok of $fights online fights of $seconds s in step (both exit 0 with the same closing hash)"
echo "$replayed of them with every recorded fight playing back to its recorded end"
echo "input delays chosen: $(awk '/^ok/ {print $2}' "$work/results" | sort | uniq -c | awk '{printf "%s steps x%s  ", $2, $1}')"
echo "wall seconds a fight: $(awk '/^ok/ {s += $3; n++} END {if (n) printf "%.1f", s / n}' "$work/results")"
if ((ok != fights || replayed != ok)); then
  keep=1
  echo "the files of the fights above are kept in $work"
fi
((ok == fights))

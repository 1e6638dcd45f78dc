#!/usr/bin/env bash
# software_window.sh: the busy fight drawn by SDL's software renderer in a
# 1280x720 window under Xvfb (stage 7 on Brutal, player 1 and four partners,
# the bot playing, seed 4242), the frame log's steps from 10 s on summed up:
# median, 90th and 99th percentile and slowest step in milliseconds of
# processor time (drawing and presenting included), and the steps over the
# 16.7 ms of a 60 Hz frame. Several builds alternate, one run each per round.
#   bench/software_window.sh [-n rounds] [-s seconds] <zorvane> [<zorvane> ...]
# Each build reads the asset pack next to it. Runs pinned to one core
# ($ZORVANE_BENCH_CORE, else the last).
set -euo pipefail
rounds=1 seconds=40
while getopts n:s: opt; do
  case $opt in
    n) rounds=$OPTARG ;;
    s) seconds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-n rounds] [-s seconds] <zorvane> ..." >&2; exit 2; }
core=${ZORVANE_BENCH_CORE:-$(($(nproc) - 1))}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
display=
for n in $(seq 90 130); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
  XDG_CONFIG_HOME="$work/config" DBUS_SESSION_BUS_ADDRESS=disabled:
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

summary() {  # frame log on stdin: the fight's steps from 10 s on, processor ms
  awk '$2 == "EndlessFightScene" && $1 > 600 { print $4 }' | sort -n | awk '
    { v[NR] = $1; if ($1 > 16.7) over++ }
    END {
      if (NR == 0) { print "no fight steps"; exit }
      printf "median %.2f p90 %.2f p99 %.2f max %.2f over_16.7ms %d of %d\n",
        v[int(0.5 * (NR - 1) + 1.5)], v[int(0.9 * (NR - 1) + 1.5)], v[int(0.99 * (NR - 1) + 1.5)],
        v[NR], over, NR
    }'
}

for round in $(seq "$rounds"); do
  i=0
  for bin in "$@"; do
    i=$((i + 1))
    log="$work/frames-$round-$i.log"
    data=$(mktemp -d -p "$work")
    taskset -c "$core" "$bin" --windowed --size 1280x720 --mute --data-dir "$data" --fight \
      --stage 7 --difficulty 4 --mode 2 --seed 4242 --bot --seconds "$seconds" \
      --frame-log "$log" > "$work/out-$round-$i.txt" 2>&1 ||
      { echo "$bin failed:" >&2; tail -5 "$work/out-$round-$i.txt" >&2; exit 1; }
    echo "round $round $bin: $(summary < "$log")"
  done
done

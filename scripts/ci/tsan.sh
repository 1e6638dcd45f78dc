#!/usr/bin/env bash
# Threads under ThreadSanitizer: the engine and game libraries built with
# -fsanitize=thread, then the suites whose code runs on workers (the worker
# queue the loaders share, the picture
# loader, the sound decoder, the background progress writer, the net link's
# host-name lookup on a thread of its own, plain and over TLS; the writer's
# forking exit test is left out, as TSan cannot follow a fork of a threaded
# process) and a launch from the splash through the menus into fights, where
# the picture worker and the main thread share textures. Any report fails.
#
#   scripts/ci/tsan.sh                       the CI run (60 simulated seconds)
#   TSAN_SECONDS=300 scripts/ci/tsan.sh      a longer launch
#
# Needs the ci build's asset pack (scripts/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${TSAN_SECONDS:-60}
assets=$PWD/build/ci/bin/assets
[[ -d $assets ]] || { echo "tsan: no asset pack at $assets; build the ci preset first" >&2; exit 1; }
suites=(engine_core_tests engine_media_tests engine_audio_tests game_progress_writer_tests engine_net_tests)

flags="-O1 -g -fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DZORVANE_BENCH=OFF >/dev/null
mkdir -p build/tsan
if ! cmake --build build/tsan -j "$(nproc)" --target zorvane "${suites[@]}" >build/tsan/build.log 2>&1; then
  tail -n 60 build/tsan/build.log >&2
  exit 1
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-tsan.XXXXXX")
trap 'rm -rf "$out"' EXIT
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/scripts/ci/tsan.supp"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME=$out/config XDG_DATA_HOME=$out/data
for suite in "${suites[@]}"; do
  if ! "build/tsan/bin/$suite" --gtest_brief=1 --gtest_filter='-ProgressWriter.TheExitMakesTheWritesStillQueued' \
    >"$out/$suite.txt" 2>&1; then
    echo "tsan: $suite failed:" >&2
    tail -n 80 "$out/$suite.txt" >&2
    exit 1
  fi
done
if ! build/tsan/bin/zorvane --headless --quiet --monkey 3 --seconds "$seconds" --assets "$assets" \
  --data-dir "$out/game" >"$out/launch.txt" 2>&1; then
  echo "tsan: the launch from the splash (--monkey 3 --seconds $seconds) failed:" >&2
  tail -n 80 "$out/launch.txt" >&2
  exit 1
fi
echo "tsan: ${suites[*]} and $seconds s from the splash: no data race"

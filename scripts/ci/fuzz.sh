#!/usr/bin/env bash
# Fuzzing: every parser of outside input under libFuzzer with AddressSanitizer
# and UBSan, from seed corpora taken from the generated asset pack (and a
# recorded fight, the golden input script, a few progress numbers). This is
# also the project's clang build: the engine and game libraries are compiled
# with clang and warnings as errors, so code gcc accepts but clang rejects
# fails here, and the clang-built game must end the golden fight in the same
# world as the gcc build (one simulation on every compiler).
#
#   scripts/ci/fuzz.sh             each target for 30 s, two at a time
#   FUZZ_SECONDS=600 FUZZ_JOBS=3 scripts/ci/fuzz.sh    a long run
#
# Needs the ci build's asset pack and binary (scripts/test.sh builds them
# first). A crash leaves its input under build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-2}
targets=(frame_list particles bmfont input_script progress_file replay settings)
assets=build/ci/bin/assets
[[ -d $assets ]] || { echo "fuzz: no asset pack at $assets; build the ci preset first" >&2; exit 1; }

# -O1 with line tables only: quick to build, and crash reports name their lines.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" \
  -DZORVANE_SANITIZE=ON -DZORVANE_WERROR=ON -DZORVANE_FUZZ=ON \
  -DZORVANE_TESTS=OFF -DZORVANE_BENCH=OFF >/dev/null
if ! cmake --build build/fuzz -j "$(nproc)" --target zorvane "${targets[@]/#/fuzz_}" >build/fuzz/build.log; then
  tail -n 60 build/fuzz/build.log >&2
  exit 1
fi
ZORVANE_OTHER_EXE=$PWD/build/fuzz/bin/zorvane build/ci/bin/game_golden_tests \
  --gtest_filter='GoldenFight.OtherBuildEndsInTheSameWorld' --gtest_brief=1
echo "fuzz: the clang build ends the golden fight in the stored world"

# Seed corpora, fresh each run; what the fuzzer adds stays until the next run.
work=build/fuzz/corpus findings=build/fuzz/findings
rm -rf "$work"
mkdir -p "$findings"
for t in "${targets[@]}"; do mkdir -p "$work/$t"; done
find "$assets/images" -name '*.plist' -exec cp {} "$work/frame_list/" \;
find "$assets" -path '*Particles/*.plist' -exec cp {} "$work/particles/" \;
cp "$assets"/fonts/*.fnt "$work/bmfont/"
cp tests/golden/fight60.txt "$work/input_script/"
printf '0.5 key down 127\n1 key up 127\n1.2 touch began 0 0.5 0.5\n1.3 touch ended 0 0.5 0.5\n' \
  >"$work/input_script/taps.txt"
i=0
for n in 0 1 12 12abc -5 ' 7' 100 2147483647 99999999999 ''; do
  printf '%s' "$n" >"$work/progress_file/$i.txt"
  i=$((i + 1))
done
recorded=$(mktemp -d)
build/ci/bin/zorvane --headless --quiet --fight --seconds 4 --input tests/golden/fight60.txt \
  --data-dir "$recorded" >/dev/null
cp "$recorded"/replays/*.zrp "$work/replay/"
rm -rf "$recorded"
# The settings file the game writes on its first run, with every default.
configured=$(mktemp -d)
# (a run that asks for a window and finds no display; only those read the file)
XDG_CONFIG_HOME=$configured SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= \
  build/ci/bin/zorvane --quiet --seconds 0.1 >/dev/null 2>&1 || true
cp "$configured"/zorvane/settings.ini "$work/settings/" 2>/dev/null ||
  printf 'music_volume = 80\nfullscreen = no\n' >"$work/settings/small.ini"
rm -rf "$configured"

# Fuzzes target $1 for $2 seconds; its inputs go through a scratch folder of
# its own, in memory where /dev/shm is writable.
run_one() {
  local t=$1 seconds=$2 work=$3 findings=$4
  local log="build/fuzz/$t.log" memory=${TMPDIR:-/tmp} scratch status
  [[ -w /dev/shm ]] && memory=/dev/shm
  scratch=$(mktemp -d "$memory/zorvane-fuzz.XXXXXX")
  # The parsers' warnings about bad input are expected by the million: left out.
  ZORVANE_FUZZ_SCRATCH=$scratch build/fuzz/bin/fuzz_"$t" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$findings/$t-" "$work/$t" 2>&1 |
    grep -v '^warning: ' >"$log"
  status=${PIPESTATUS[0]}
  rm -rf "$scratch"
  if ((status == 0)); then
    local runs
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 | cut -d' ' -f2)
    echo "fuzz: $t: $runs executions in $seconds s, no crash"
  else
    echo "fuzz: $t FAILED; the end of its log ($log):" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$work" "$findings"

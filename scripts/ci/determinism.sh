#!/usr/bin/env bash
# Determinism across builds: the golden fight (tests/game/record/golden_hash_test.cpp)
# must end in the world of tests/golden/fight60.hash in the sanitizer build
# and in the release build alike. The ci suite checks the sanitizer build;
# this step adds the optimised build when an earlier step has built one
# (build/game/bin/zorvane from the desktop step, or build/release/bin/zorvane).
# Without one it says so and checks nothing more;
# to compare by hand: cmake --preset release && cmake --build --preset release
# --target zorvane, then run this script again.
set -euo pipefail
cd "$(dirname "$0")/../.."
other=${ZORVANE_OTHER_EXE:-}
if [[ -z $other ]]; then
  # The optimised game the desktop step installs, else a release build.
  for candidate in build/game/bin/zorvane build/release/bin/zorvane; do
    [[ -x $candidate ]] && { other=$candidate; break; }
  done
fi
if [[ -z $other || ! -x $other ]]; then
  echo "determinism: no optimised build (build/game or build/release); only the sanitizer build was checked"
  exit 0
fi
ZORVANE_OTHER_EXE=$(realpath "$other") build/ci/bin/game_golden_tests \
  --gtest_filter='GoldenFight.*' --gtest_brief=1
echo "determinism: the golden fight ends in the same world in $other and the ci build"

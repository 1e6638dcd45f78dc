#!/usr/bin/env bash
# The screen gallery: every screen and state of the game shot headless at
# 1280x720, 1024x768 and 2340x1080 with the ci build. Fails when a picture
# cannot be written or the engine warns while building a screen (a missing
# or broken asset above all); the pictures stay in build/ci/gallery.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build/ci/gallery
rm -rf "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
build/ci/bin/zorvane --gallery "$out"
for size in 16x9 4x3 phone; do
  n=$(find "$out/$size" -name '*.png' | wc -l)
  echo "gallery $size: $n pictures"
  [ "$n" -gt 0 ] || { echo "gallery: no pictures at $size" >&2; exit 1; }
done

#!/usr/bin/env bash
# Installs the dependencies, builds everything with sanitizers and warnings as
# errors, and runs every test headless (no display, no audio device needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"

#!/usr/bin/env bash
# Installs the dependencies, builds the optimised game and its asset pack (no
# tests, no benchmarks) and runs it. Any extra arguments go to the game (try
# --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset game >/dev/null
cmake --build --preset game -j "$(nproc)"
exec ./build/game/bin/zorvane "$@"

#!/usr/bin/env bash
# Installs the dependencies, builds the optimised game and runs it. Any extra
# arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/bin/zorvane "$@"

#!/usr/bin/env bash
# Installs the dependencies, builds everything with sanitizers and warnings as
# errors, and runs every test headless (no display, no audio device needed),
# then the further checks under scripts/ci/, each timed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY
# Compiler cache outside the build tree: a second run on the same machine
# rebuilds only what changed.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD"
fi
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"

# Further checks, in this order; each script says what it proves.
steps=(gallery monkey fuzz tsan desktop determinism web)
for step in "${steps[@]}"; do
  start=$SECONDS
  bash "scripts/ci/$step.sh"
  echo "ci step $step: $((SECONDS - start)) s"
done

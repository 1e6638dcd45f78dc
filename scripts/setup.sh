#!/usr/bin/env bash
# Installs every system package the build, the game and the tests need on a
# fresh Debian machine, then builds the patched physics library once
# (scripts/chipmunk.sh, cached under ~/.cache/zorvane/). Safe to run again; it
# only installs what is missing and says what that is first. Run as root, or
# with sudo at hand; otherwise it prints the one command to run and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libchipmunk-dev libpugixml-dev libcli11-dev nlohmann-json3-dev libboost-dev libssl-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core fonts-comic-neue libjpeg-dev
  openjdk-17-jdk-headless
  xvfb xdotool
  clang libclang-rt-14-dev
  emscripten vorbis-tools webp brotli dpkg-dev chromium nodejs python3
  lintian appstream desktop-file-utils help2man file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
install_missing() {
  ((${#missing[@]})) || return 0
  echo "setup: installing ${missing[*]}"
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "setup: these packages are missing; as root, run:" >&2
      echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}
install_missing
# Without it the build links the system library: the same game, costlier crowds.
bash "$(dirname "$0")/chipmunk.sh" ||
  echo "setup: the patched physics library could not be built; the build uses the system one" >&2

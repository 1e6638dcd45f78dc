#!/usr/bin/env bash
# Installs every system package the build, the game and the tests need on a
# fresh Debian machine. Safe to run again; it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libchipmunk-dev libpugixml-dev libcli11-dev nlohmann-json3-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core fonts-comic-neue libjpeg-dev
  openjdk-17-jdk-headless
  xvfb
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

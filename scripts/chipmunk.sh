#!/usr/bin/env bash
# scripts/chipmunk.sh: the physics library the game links natively.
#
# Builds Chipmunk2D from Debian's source package with the project's patches
# (third_party/chipmunk/*.patch) into a static library under
# ~/.cache/zorvane/chipmunk-<key>/ and points ~/.cache/zorvane/chipmunk at
# it, where the game's CMake looks first. The key hashes the source version,
# the patches, the compiler and this script, so the library is rebuilt only
# when one of them changes. Run by scripts/setup.sh; safe to run again.
#
# The flags match Debian's own build (-O2, no fast math) with no fused
# multiply-add contraction, as in the browser's build of the same sources:
# the simulation gives the same bits on both.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/debian_sources.sh
source scripts/lib/debian_sources.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorvane
debian_sources_enable
version=$(debian_source_version chipmunk)
[ -n "$version" ] || { echo "chipmunk.sh: no source package 'chipmunk'" >&2; exit 1; }
key=$( { echo "$version"; cc --version | head -1; cat third_party/chipmunk/*.patch scripts/chipmunk.sh \
  engine/core/sim_math.c engine/core/sim_math.h; } |
  sha256sum | cut -c1-12)
prefix=$cache/chipmunk-$key
if [ ! -f "$prefix/.complete" ]; then
  echo "chipmunk.sh: building Chipmunk2D $version with our patches into $prefix"
  work=$(mktemp -d)
  trap 'rm -rf "$work" "${part:-}"' EXIT
  debian_source_fetch "$work/src" "chipmunk=$version"
  tree=$(compgen -G "$work/src/chipmunk-[0-9]*" | head -1)
  for p in "$root"/third_party/chipmunk/*.patch; do
    patch -d "$tree" -p1 --quiet <"$p" || { echo "chipmunk.sh: $p does not apply" >&2; exit 1; }
  done
  # The portable math its patched macros call, built into the library itself.
  install -D -m 644 engine/core/sim_math.h "$tree/src/engine/core/sim_math.h"
  cp engine/core/sim_math.c "$tree/src/cpPortableMath.c"
  # Installed beside the cache and renamed into place, so a build that
  # stops half way or runs twice at once never leaves a broken prefix.
  part=$cache/.chipmunk-$key.$$
  rm -rf "$part"
  cmake -S "$tree" -B "$work/build" -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O2 -DNDEBUG -fPIC -ffp-contract=off -I$tree/src" \
    -DBUILD_DEMOS=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON \
    -DCMAKE_INSTALL_PREFIX="$part" >"$work/configure.log" 2>&1 ||
    { tail -20 "$work/configure.log"; exit 1; }
  cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || { tail -20 "$work/build.log"; exit 1; }
  cmake --install "$work/build" >>"$work/build.log" 2>&1 || { tail -20 "$work/build.log"; exit 1; }
  # Its licence travels with every program that links it.
  install -D -m 644 "$tree/LICENSE.txt" "$part/share/doc/chipmunk/LICENSE.txt"
  touch "$part/.complete"
  rm -rf "$prefix"
  mv -T "$part" "$prefix" 2>/dev/null || rm -rf "$part"
fi
ln -sfn "$prefix" "$cache/chipmunk"
# Builds for older patches or compilers are never used again.
for old in "$cache"/chipmunk-*; do
  [ "$old" = "$prefix" ] || rm -rf "$old"
done

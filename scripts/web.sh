#!/usr/bin/env bash
# scripts/web.sh [--build] [--port N]: the browser edition.
#
# Installs what it needs with apt-get (emscripten, vorbis-tools, chromium for
# the tests), builds the static WebAssembly libraries from Debian's own
# source packages into a prefix cached under ~/.cache/zorvane/web-<key>/
# (the key changes with the emscripten version, a source version or the
# recipes in scripts/web/libs.sh, and only then are they rebuilt), builds the
# game with the same CMakeLists through the emscripten toolchain and puts
# the page into build/web/. Then it serves the page on 127.0.0.1 and prints
# the address; --build stops after building (CI, packaging).
#
# Environment: WEB_JOBS (parallel jobs, default min(4, cores)), ZORVANE_NATIVE_BUILD
# (native build folder whose generated asset pack is used, default
# build/release, built when missing), ZORVANE_RATE_URL, ZORVANE_FUND_URL,
# ZORVANE_OTHER_PRODUCT_URL, ZORVANE_VIDEO_URL (web pages the menu's buttons
# open in a new tab; unset: the button says so).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

serve=1
port=8080
while (($#)); do
  case $1 in
    --build) serve=0 ;;
    --port) port=$2; shift ;;
    -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done

cores=$(nproc)
jobs=${WEB_JOBS:-$((cores < 4 ? cores : 4))}
export WEB_JOBS=$jobs BINARYEN_CORES=$jobs
# emcc's JavaScript tools need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorvane
# shellcheck source=lib/debian_sources.sh
source scripts/lib/debian_sources.sh
step() { printf '\n== %s\n' "$*"; }

# --- system packages and Debian's sources ---------------------------------------------
packages=(emscripten vorbis-tools webp brotli dpkg-dev chromium nodejs python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  step "installing ${missing[*]}"
  debian_apt_get update -q
  debian_apt_get install -y -q "${missing[@]}"
fi

sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype zlib libwebp chipmunk pugixml)
debian_sources_enable
versions=()
for s in "${sources[@]}"; do
  v=$(debian_source_version "$s")
  [ -n "$v" ] || { echo "web.sh: no source package '$s'" >&2; exit 1; }
  versions+=("$s=$v")
done

# --- libraries --------------------------------------------------------------------------
key=$( { emcc --version | head -1; printf '%s\n' "${versions[@]}"; cat scripts/web/libs.sh third_party/chipmunk/*.patch engine/core/sim_math.[ch]; } |
  sha256sum | cut -c1-12)
prefix=$cache/web-$key
if [ ! -f "$prefix/.complete" ]; then
  step "building the WebAssembly libraries into $prefix"
  start=$SECONDS
  src=$cache/web-src-$key
  rm -rf "$src"
  debian_source_fetch "$src" "${versions[@]}"
  # shellcheck source=web/libs.sh
  source scripts/web/libs.sh
  web_build_libs "$src" "$prefix" "$jobs"
  rm -rf "$src"
  touch "$prefix/.complete"
  echo "libraries: $((SECONDS - start)) s"
fi

# --- asset pack -------------------------------------------------------------------------
native=${ZORVANE_NATIVE_BUILD:-build/release}
if [ ! -f "$native/assets.stamp" ]; then
  step "generating the asset pack in $native"
  bash scripts/setup.sh
  if [ "$native" = build/release ]; then
    cmake --preset release >/dev/null
  fi
  cmake --build "$native" -j "$jobs" --target zorvane_assets
fi
step "web asset pack (sounds as Ogg Vorbis, pictures as WebP)"
scripts/web/pack.sh "$native/bin/assets" build/web-pack

# --- the game ---------------------------------------------------------------------------
step "building the game with em++"
# Only the prefix's libraries, never the host's.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
unset PKG_CONFIG_PATH
# The configure caches the prefix's paths: a new prefix starts a fresh tree.
[ "$(cat build/web-cmake/prefix.txt 2>/dev/null)" = "$prefix" ] || rm -rf build/web-cmake
mkdir -p build/web-cmake
echo "$prefix" >build/web-cmake/prefix.txt
emcmake cmake -S . -B build/web-cmake -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DZORVANE_WEB_PACK="$root/build/web-pack" \
  -DZORVANE_RATE_URL="${ZORVANE_RATE_URL:-}" -DZORVANE_FUND_URL="${ZORVANE_FUND_URL:-}" \
  -DZORVANE_OTHER_PRODUCT_URL="${ZORVANE_OTHER_PRODUCT_URL:-}" \
  -DZORVANE_VIDEO_URL="${ZORVANE_VIDEO_URL:-}" >/dev/null
cmake --build build/web-cmake -j "$jobs" --target zorvane_page zorvane_node

# --- the page ---------------------------------------------------------------------------
ZORVANE_NATIVE_BUILD=$native scripts/web/page.sh build/web

if ((serve)); then
  step "serving the page"
  echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)."
  exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi

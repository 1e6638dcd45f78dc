# scripts/web/libs.sh: builds the static WebAssembly libraries the game links
# (SDL2, SDL2_image with WebP, SDL2_ttf, SDL2_mixer, FreeType, zlib, libwebp,
# Chipmunk2D, pugixml) from Debian's unpacked source packages into one prefix.
# Sourced by scripts/web.sh; the prefix's cache key is a hash of this file,
# the emscripten version and the source versions, so editing a recipe here
# rebuilds the libraries.
#
# Usage: web_build_libs SRC_DIR PREFIX JOBS   (SRC_DIR holds the unpacked trees;
# run from the project's root)

# Every emcmake call: Debian's emscripten names node with a flag node 20
# rejects as the emulator for try_run, which makes every such check fail.
web_cmake() {
  local src=$1 bin=$2
  shift 2
  emcmake cmake -S "$src" -B "$bin" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" \
    -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" -DCMAKE_PREFIX_PATH="$WEB_PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$WEB_PREFIX" \
    -DCMAKE_C_FLAGS="-sUSE_SDL=0" -DCMAKE_CXX_FLAGS="-sUSE_SDL=0" \
    "$@" >"$bin.configure.log" 2>&1 || { tail -30 "$bin.configure.log"; return 1; }
  cmake --build "$bin" -j "$WEB_JOBS" >"$bin.build.log" 2>&1 || { tail -30 "$bin.build.log"; return 1; }
  cmake --install "$bin" >>"$bin.build.log" 2>&1 || { tail -30 "$bin.build.log"; return 1; }
}

# The source tree of a Debian source package, by its directory prefix.
web_src() { compgen -G "$WEB_SRC/$1-[0-9]*" | head -1; }

web_lib_zlib() {
  local d
  d=$(web_src zlib)
  (cd "$d" && emconfigure ./configure --static --prefix="$WEB_PREFIX" &&
    emmake make -j "$WEB_JOBS" libz.a && emmake make install) >"$WEB_WORK/zlib.log" 2>&1 ||
    { tail -30 "$WEB_WORK/zlib.log"; return 1; }
}

web_lib_freetype() {
  web_cmake "$(web_src freetype)" "$WEB_WORK/freetype" \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}

# SDL2 is compiled from its source list with the emscripten configuration
# header it ships (SDL_config_emscripten.h), without its CMake configure,
# whose ~150 probes run one after another and cost minutes. Single-threaded:
# the page must run on any static host, and pthreads would need
# cross-origin isolation headers from the server.
web_sdl2_sources() {
  local d=$1 dir
  for dir in "" atomic audio cpuinfo dynapi events file joystick haptic hidapi libm locale misc \
    power render sensor stdlib thread video video/yuv2rgb \
    audio/dummy audio/disk audio/emscripten filesystem/emscripten haptic/dummy \
    joystick/emscripten joystick/virtual loadso/dlopen locale/emscripten misc/emscripten \
    power/emscripten sensor/dummy thread/generic timer timer/unix video/emscripten; do
    compgen -G "$d/src/${dir:+$dir/}*.c" || true
  done
  compgen -G "$d/src/render/*/*.c"
}

# Compiles one C source $1 of tree $3 into folder $2 (for xargs -P).
web_cc_one() {
  local out
  out=$2/$(printf '%s' "${1#"$3"/}" | tr / _).o
  emcc -c -O2 -DNDEBUG -sUSE_SDL=0 -Wno-warn-absolute-paths -I"$3/include" -o "$out" "$1"
}

web_lib_sdl2() {
  local d obj version
  d=$(web_src libsdl2)
  obj=$WEB_WORK/sdl2
  mkdir -p "$obj"
  export -f web_cc_one
  web_sdl2_sources "$d" | xargs -P "$WEB_JOBS" -I{} bash -c 'web_cc_one "$@"' _ {} "$obj" "$d" \
    >"$WEB_WORK/sdl2.log" 2>&1 || { tail -30 "$WEB_WORK/sdl2.log"; return 1; }
  emar rcs "$WEB_PREFIX/lib/libSDL2.a" "$obj"/*.o
  mkdir -p "$WEB_PREFIX/include/SDL2" "$WEB_PREFIX/lib/cmake/SDL2"
  cp "$d"/include/*.h "$WEB_PREFIX/include/SDL2/"
  version=$(awk '/#define SDL_MAJOR_VERSION/ { a = $3 } /#define SDL_MINOR_VERSION/ { b = $3 }
    /#define SDL_PATCHLEVEL/ { c = $3 } END { print a "." b "." c }' "$d/include/SDL_version.h")
  web_write_sdl2_config "$version"
}

# What SDL's own install would provide to the satellite libraries and the
# game: a pkg-config file and a CMake package with SDL2::SDL2(-static).
web_write_sdl2_config() {
  local version=$1
  cat >"$WEB_PREFIX/lib/pkgconfig/sdl2.pc" <<PC
prefix=$WEB_PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: sdl2
Description: Simple DirectMedia Layer (static, WebAssembly)
Version: $version
Libs: \${libdir}/libSDL2.a
Cflags: -I\${includedir} -I\${includedir}/SDL2
PC
  cat >"$WEB_PREFIX/lib/cmake/SDL2/SDL2ConfigVersion.cmake" <<CM
set(PACKAGE_VERSION $version)
set(PACKAGE_VERSION_COMPATIBLE FALSE)
if(NOT PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION AND PACKAGE_FIND_VERSION_MAJOR EQUAL 2)
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CM
  cat >"$WEB_PREFIX/lib/cmake/SDL2/SDL2Config.cmake" <<CM
set(SDL2_FOUND TRUE)
set(SDL2_VERSION $version)
set(SDL2_INCLUDE_DIRS "$WEB_PREFIX/include;$WEB_PREFIX/include/SDL2")
set(SDL2_LIBRARIES SDL2::SDL2)
if(NOT TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2-static STATIC IMPORTED)
  set_target_properties(SDL2::SDL2-static PROPERTIES
    IMPORTED_LOCATION "$WEB_PREFIX/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "$WEB_PREFIX/include;$WEB_PREFIX/include/SDL2")
endif()
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()
CM
}

# The page's pictures are WebP (lossless sheets, lossy photos): the decoder
# only, single-threaded, no SIMD (not every browser runs wasm SIMD).
web_lib_webp() {
  web_cmake "$(web_src libwebp)" "$WEB_WORK/webp" \
    -DWEBP_ENABLE_SIMD=OFF -DWEBP_USE_THREAD=OFF -DWEBP_NEAR_LOSSLESS=OFF \
    -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
    -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
    -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF
}

# Only the formats the game's pictures come in (PNG, JPEG, WebP): every other
# loader would only add to the download.
web_lib_sdl2_image() {
  local off=() f
  for f in AVIF BMP GIF JXL LBM PCX PNM QOI SVG TGA TIF XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
  web_cmake "$(web_src libsdl2-image)" "$WEB_WORK/sdl2_image" \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON "${off[@]}" -DSDL2IMAGE_WEBP=ON -DSDL2IMAGE_WEBP_SHARED=OFF
}

web_lib_sdl2_ttf() {
  web_cmake "$(web_src libsdl2-ttf)" "$WEB_WORK/sdl2_ttf" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
}

web_lib_sdl2_mixer() {
  web_cmake "$(web_src libsdl2-mixer)" "$WEB_WORK/sdl2_mixer" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
}

# With the native build's patches and flags: no fast math (its Release type
# adds -ffast-math) and no contraction, so the browser's numbers are the
# native ones.
web_lib_chipmunk() {
  local d p
  d=$(web_src chipmunk)
  for p in "$WEB_ROOT"/third_party/chipmunk/*.patch; do
    patch -d "$d" -p1 --quiet <"$p" || { echo "web: $p does not apply" >&2; return 1; }
  done
  install -D -m 644 "$WEB_ROOT/engine/core/sim_math.h" "$d/src/engine/core/sim_math.h"
  cp "$WEB_ROOT/engine/core/sim_math.c" "$d/src/cpPortableMath.c"
  web_cmake "$d" "$WEB_WORK/chipmunk" \
    -DBUILD_DEMOS=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON \
    -DFORCE_CLANG_BLOCKS=OFF -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O2 -DNDEBUG -ffp-contract=off -I$d/src"
}

web_lib_pugixml() {
  web_cmake "$(web_src pugixml)" "$WEB_WORK/pugixml" -DPUGIXML_BUILD_TESTS=OFF
}

# The static SDL2_image, _ttf and _mixer builds install no pkg-config files;
# the game's CMake finds every SDL library through pkg-config.
web_write_pc() {
  local name=$1 lib=$2 requires=$3 extra=$4
  cat >"$WEB_PREFIX/lib/pkgconfig/$name.pc" <<PC
prefix=$WEB_PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $name
Description: $name (static, WebAssembly)
Version: 2
Requires: $requires
Libs: \${libdir}/lib$lib.a $extra
Cflags: -I\${includedir}/SDL2
PC
}

# Header-only libraries come from the host's Debian packages.
web_copy_headers() {
  cp -r /usr/include/CLI /usr/include/nlohmann "$WEB_PREFIX/include/"
  mkdir -p "$WEB_PREFIX/share/cmake"
  cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$WEB_PREFIX/share/cmake/"
}

web_build_libs() {
  WEB_SRC=$1 WEB_PREFIX=$2 WEB_JOBS=$3 WEB_ROOT=$PWD
  WEB_WORK="$WEB_PREFIX.work"
  rm -rf "$WEB_PREFIX" "$WEB_WORK"
  mkdir -p "$WEB_PREFIX/lib/pkgconfig" "$WEB_PREFIX/include" "$WEB_WORK"
  # SDL2's configure runs its probes one after another, so the independent
  # libraries build beside it.
  web_lib_sdl2 &
  local sdl=$!
  { web_lib_zlib && web_lib_freetype && web_lib_webp && web_lib_chipmunk && web_lib_pugixml; } &
  local others=$!
  wait "$sdl" || return 1
  wait "$others" || return 1
  web_lib_sdl2_image & local img=$!
  web_lib_sdl2_mixer & local mix=$!
  web_lib_sdl2_ttf || return 1
  wait "$img" || return 1
  wait "$mix" || return 1
  web_write_pc SDL2_image SDL2_image sdl2 '${libdir}/libwebp.a'
  web_write_pc SDL2_ttf SDL2_ttf "sdl2 freetype2" ""
  web_write_pc SDL2_mixer SDL2_mixer sdl2 ""
  web_copy_headers
  rm -rf "$WEB_WORK"
}

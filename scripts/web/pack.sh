#!/usr/bin/env bash
# scripts/web/pack.sh SRC DST: the browser edition's asset pack, the same byte
# for byte whenever SRC is the same.
#   DST/                       a copy of the generated pack SRC in which every
#                              WAV sound is Ogg Vorbis and every picture WebP,
#                              each under its own name (the engine reads the
#                              format from the bytes); the page's own icons
#                              are left out (the page serves them as files),
#                              all but the 64 px one the program reads
#   DST.out/zorvane.data       DST's files packed for the page, in name order
#   DST.out/zorvane.data.js    the loader that mounts them at /assets before
#                              the program starts (linked in with --pre-js)
# Pictures: a PNG (drawn art with hard edges) becomes near-lossless WebP, or
# lossy WebP at quality 90 with exact alpha where that is smaller; a JPEG
# (photos, backdrops) lossy WebP at quality 90; a picture whose WebP would be
# larger stays as it is. Encoded pictures are cached under
# ~/.cache/zorvane/web-pictures/, keyed by their bytes, these settings and the
# encoder's version (the densest settings take about a minute on two cores).
# Sounds get an Ogg stream serial made from their name (oggenc would draw a
# random one, and every build would change every sound).
# DST and DST.out are replaced, and DST.stamp touched (the page relinks), only
# when the result differs from what is there.
set -euo pipefail
src=$1 dst=$2
new=$dst.new
rm -rf "$new" "$new.out"
mkdir -p "$(dirname "$dst")" "$new.out"
cp -r "$src" "$new"
find "$new/icons" -type f ! -name zorvane-64.png -delete 2>/dev/null || true

magic() { head -c "$2" "$1" | od -An -tx1 | tr -d ' \n'; }
is_wav() { [ "$(head -c 4 "$1")" = RIFF ] && [ "$(head -c 12 "$1" | tail -c 4)" = WAVE ]; }
export -f magic is_wav

encode_sound() {
  local serial
  serial=$(printf '%s' "${1#"$PACK_ROOT"/}" | cksum | cut -d' ' -f1)
  oggenc --quiet -q 2 -s "$serial" -o "$1.ogg" "$1" && mv "$1.ogg" "$1"
}

PNG_LOSSLESS=(-lossless -z 9 -near_lossless 60 -exact)
PNG_LOSSY=(-q 90 -m 6 -alpha_q 100 -exact)
JPEG_LOSSY=(-q 90 -m 6)
picture_key=$({ cwebp -version; echo "${PNG_LOSSLESS[*]} / ${PNG_LOSSY[*]} / ${JPEG_LOSSY[*]}"; } |
  sha256sum | cut -c1-16)

# The smaller of the candidates already written ($2...), or the picture itself.
keep_smallest() {
  local f=$1 best=$1 c
  shift
  for c in "$@"; do
    if [ -s "$c" ] && [ "$(stat -c %s "$c")" -lt "$(stat -c %s "$best")" ]; then best=$c; fi
  done
  [ "$best" = "$f" ] || cp "$best" "$f"
}

encode_picture() {
  local f=$1 kind hit tmp
  case $(magic "$f" 4) in
    89504e47) kind=png ;;
    ffd8ff*) kind=jpeg ;;
    *) return 0 ;;
  esac
  hit=$PICTURE_CACHE/$(sha256sum <"$f" | cut -c1-64)-$PICTURE_KEY
  if [ ! -f "$hit" ]; then
    tmp=$(mktemp -d)
    if [ "$kind" = png ]; then
      cwebp -quiet "${PNG_LOSSLESS[@]}" "$f" -o "$tmp/a.webp" &&
        cwebp -quiet "${PNG_LOSSY[@]}" "$f" -o "$tmp/b.webp"
    else
      cwebp -quiet "${JPEG_LOSSY[@]}" "$f" -o "$tmp/a.webp"
    fi || { rm -rf "$tmp"; echo "pack: cannot encode $f" >&2; return 1; }
    cp "$f" "$tmp/picture"
    keep_smallest "$tmp/picture" "$tmp/a.webp" "$tmp/b.webp"
    mv "$tmp/picture" "$hit.$$" && mv "$hit.$$" "$hit"
    rm -rf "$tmp"
  fi
  cp "$hit" "$f"
}

PICTURE_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/zorvane/web-pictures
PICTURE_KEY=$picture_key
PACK_ROOT=$new
mkdir -p "$PICTURE_CACHE"
export PICTURE_CACHE PICTURE_KEY PACK_ROOT
export -f encode_sound encode_picture keep_smallest
# bash cannot export arrays: the settings go to the workers as their own lines.
settings=$(declare -p PNG_LOSSLESS PNG_LOSSY JPEG_LOSSY)
jobs=${WEB_JOBS:-4}
find "$new" -type f -print0 | LC_ALL=C sort -z |
  xargs -0 -r -P "$jobs" -n 8 bash -c "$settings"'
    for f; do
      if is_wav "$f"; then encode_sound "$f"; else encode_picture "$f"; fi || exit 255
    done' _

# The page's package: files in name order, and a package id made from the
# packed bytes (the packager draws a random one).
(
  cd "$new"
  find . -type f | LC_ALL=C sort | sed 's|^\./||' |
    while IFS= read -r f; do printf '%s\n' "$PWD/$f@/assets/$f"; done
) >"$new.out/files.txt"
(
  cd "$new.out"
  mapfile -t files <files.txt
  python3 /usr/share/emscripten/tools/file_packager.py zorvane.data --from-emcc --no-node \
    --preload "${files[@]}" --js-output=zorvane.data.js
  rm files.txt
  python3 - <<'EOF'
import hashlib, re
digest = hashlib.sha256(open('zorvane.data', 'rb').read()).hexdigest()
uuid = '-'.join((digest[:8], digest[8:12], digest[12:16], digest[16:20], digest[20:32]))
text = open('zorvane.data.js').read()
text, n = re.subn(r'"package_uuid": "[0-9a-f-]+"', f'"package_uuid": "{uuid}"', text)
if n != 1:
    raise SystemExit('pack: no package id in the loader')
open('zorvane.data.js', 'w').write(text)
EOF
)

if [ -d "$dst" ] && [ -f "$dst.stamp" ] && diff -r -q "$new" "$dst" >/dev/null &&
  diff -r -q "$new.out" "$dst.out" >/dev/null 2>&1; then
  rm -rf "$new" "$new.out"
else
  rm -rf "$dst" "$dst.out"
  mv "$new" "$dst"
  mv "$new.out" "$dst.out"
  touch "$dst.stamp"
fi

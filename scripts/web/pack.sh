#!/usr/bin/env bash
# scripts/web/pack.sh SRC DST: the browser edition's asset pack. A copy of the
# generated pack SRC in which every WAV sound is re-encoded as Ogg Vorbis
# under the same name (the sound engine sniffs the format from the bytes);
# pictures and everything else are kept as they are. Encodes in parallel.
# DST is replaced, and DST.stamp touched (the page relinks), only when the
# result differs from the pack already there.
set -euo pipefail
src=$1 dst=$2
new=$dst.new
rm -rf "$new"
mkdir -p "$(dirname "$dst")"
cp -r "$src" "$new"
is_wav() { [ "$(head -c 4 "$1")" = RIFF ] && [ "$(head -c 12 "$1" | tail -c 4)" = WAVE ]; }
encode() {
  oggenc --quiet -q 2 -o "$1.ogg" "$1" && mv "$1.ogg" "$1"
}
export -f encode
find "$new" -type f | while read -r f; do if is_wav "$f"; then printf "%s\0" "$f"; fi; done |
  xargs -0 -r -P "${WEB_JOBS:-4}" -I{} bash -c 'encode "$1"' _ {}
if [ -d "$dst" ] && [ -f "$dst.stamp" ] && diff -r -q "$new" "$dst" >/dev/null; then
  rm -rf "$new"
else
  rm -rf "$dst"
  mv "$new" "$dst"
  touch "$dst.stamp"
fi

#!/usr/bin/env bash
# scripts/web/page.sh OUT: puts the page together in OUT (replaced) from web/,
# the linked program (build/web-cmake/bin), the packed assets (WEB_PACK_OUT,
# default build/web-pack.out) and the generated icons (ZORVANE_NATIVE_BUILD's
# pack):
# the service worker gets the list of files and a version made from their
# bytes, and every file that compresses gets .gz and .br copies beside it for
# hosts that serve those. The same inputs give the same bytes (no time stamps,
# names in order), so a redeploy that changed nothing changes no file and a
# returning player downloads nothing. Prints what a visit downloads, gzipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$1
icons=${ZORVANE_NATIVE_BUILD:-build/release}/bin/assets/icons
pack=${WEB_PACK_OUT:-build/web-pack.out}
rm -rf "$out"
mkdir -p "$out/icons"
cp web/index.html web/shell.js web/manifest.webmanifest "$out/"
cp build/web-cmake/bin/zorvane.js build/web-cmake/bin/zorvane.wasm "$pack/zorvane.data" "$out/"
icon_files=(zorvane-64.png zorvane-192.png zorvane-512.png zorvane-maskable-512.png)
for f in "${icon_files[@]}"; do cp "$icons/$f" "$out/icons/"; done
# What a visit downloads and the service worker keeps for offline starts; the
# 512 px icons are fetched by the browser only to install the page.
files=(./ index.html shell.js manifest.webmanifest zorvane.js zorvane.wasm zorvane.data
  icons/zorvane-64.png icons/zorvane-192.png)
version=$(cd "$out" && cat "${files[@]:1}" | sha256sum | cut -c1-12)
list=$(printf '"%s",' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" web/sw.js >"$out/sw.js"
for f in index.html shell.js sw.js manifest.webmanifest zorvane.js zorvane.wasm zorvane.data; do
  gzip -9 -n -c "$out/$f" >"$out/$f.gz"
  brotli -q 11 -c "$out/$f" >"$out/$f.br"
done
total=$(cd "$out" && for f in "${files[@]:1}" sw.js; do gzip -9 -n -c "$f" | wc -c; done |
  awk '{ s += $1 } END { printf "%.2f", s / 1048576 }')
echo "page: $PWD/$out ($total MiB gzipped to download)"

#!/usr/bin/env bash
# The browser edition's checks, after the native suite (whose build folder,
# build/ci by default, gives the asset pack and the native program):
#   0. the page is reproducible: the asset pack made again (sounds encoded
#      afresh, pictures from the encoder's cache) and the page put together
#      again are byte for byte the first ones;
#   1. the page and the node build come out of scripts/web.sh --build, and
#      every C++ source of engine/ and game/ compiles with em++;
#   2. one simulation on both platforms (scripts/ci/web/same_world.sh): the
#      math table's bits, byte-identical dumps, event logs and progress files
#      natively and under node on six fights, the golden hash, and every
#      recorded fight replayed on the other platform;
#   3. headless Chromium plays the page by touch: menu, fighter, difficulty,
#      stage 1, walk right, punch, the pause of a hidden tab and the "turn
#      your phone" view held upright, the progress file kept across a reload,
#      no console warning or error; screenshots and timings go to
#      build/web-ci/;
#   4. a fight recorded on the desktop plays back in the page (?replay=) and
#      one recorded in the page on the desktop, each to its closing hash;
#   5. the page's net link against the native relay on loopback: two pages
#      meet in a room and swap messages in order, and a refusal, the relay
#      killed, no relay and a bad address each close it with its reason;
#   6. an online fight between two pages: the host's invite link (?join=)
#      opens the guest's page, each page's touches move its own player on
#      both screens, each page's touch pilot fights the first wave until both
#      cross into level 2 at the same step in the same state, and both end in
#      the same state hash; then the native
#      game hosts (keys from a script), a page joins by ?join=CODE and plays
#      by touch, and the desktop and the page end in the same state hash;
#      and a desktop and a page leave the main menu's first message box by
#      the same keys, to the same state; and a page hears a hand-spoken
#      guest's goodbye with another state hash and says the games went apart.
# The WebAssembly libraries are cached under ~/.cache/zorvane/ between runs.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${ZORVANE_NATIVE_BUILD:-build/ci}
export ZORVANE_NATIVE_BUILD=$native NODE_PATH=/usr/share/nodejs

start=$SECONDS
bash scripts/web.sh --build
echo "web: page built in $((SECONDS - start)) s"

# 0. The same sources give the same page, so a redeploy that changed nothing
#    makes a returning player download nothing.
again=build/web-again
scripts/web/pack.sh "$native/bin/assets" "$again/pack"
WEB_PACK_OUT=$again/pack.out scripts/web/page.sh "$again/page" >/dev/null
if ! diff -r "$again/pack" build/web-pack || ! diff -r "$again/page" build/web; then
  echo "web: two builds of the same sources differ (above)" >&2
  exit 1
fi
rm -rf "$again"
echo "web: the page is reproducible ($(find build/web -type f | wc -l) files byte for byte)"

# 1. Every engine and game source inside this toolchain's library.
cmake --build build/web-cmake -j "${WEB_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}" --target zorvane_web_rest
python3 - <<'EOF'
import json, os, sys
built = {os.path.relpath(e["file"]) for e in json.load(open("build/web-cmake/compile_commands.json"))}
sources = {os.path.join(d, f) for top in ("engine", "game") for d, _, fs in os.walk(top)
           for f in fs if f.endswith(".cpp")}
missing = sorted(sources - built)
if missing:
    sys.exit("web: not compiled with em++: " + ", ".join(missing))
print(f"web: all {len(sources)} engine and game sources compile with em++")
EOF

# 2. Native and WebAssembly run one world.
cmake --build build/web-cmake -j "${WEB_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}" --target zorvane_sim_math_check
bash scripts/ci/web/same_world.sh "$native/bin/zorvane" build/web-cmake/bin/zorvane_node.js build/web-ci/same-world

# 3. The page in headless Chromium, driven by a pinned puppeteer-core.
tester=build/web-test
mkdir -p "$tester"
cp scripts/ci/web/package.json scripts/ci/web/package-lock.json scripts/ci/web/*.mjs "$tester/"
if ! cmp -s scripts/ci/web/package-lock.json "$tester/installed.lock"; then
  (cd "$tester" && npm ci --no-audit --no-fund --loglevel=error)
  cp scripts/ci/web/package-lock.json "$tester/installed.lock"
fi
mkdir -p build/web-ci
node "$tester/browser_test.mjs" build/web build/web-ci

# 4. Fights cross between the desktop and the page, both ways.
node "$tester/replay_test.mjs" build/web "$(realpath "$native/bin/zorvane")" build/web-ci/replays

# 5. The browser's WebSocket link against the relay.
cmake --build build/web-cmake -j "${WEB_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}" --target zorvane_link_probe
node "$tester/link_test.mjs" build/web-cmake/bin "$(realpath "$native/bin/zorvane-relay")"

# 6. Two pages play one online fight through the relay, then a desktop and a page.
node "$tester/online_test.mjs" build/web "$(realpath "$native/bin/zorvane-relay")" "$(realpath "$native/bin/zorvane")" \
  build/web-ci/online

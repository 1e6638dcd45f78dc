#!/usr/bin/env bash
# The desktop edition as a player gets it: an optimised build of only the game
# and its asset pack, installed into a scratch DESTDIR and started from there
# in a real X window (Xvfb): F11 switches fullscreen (kept in the settings
# file), Escape closes the first-run dialog and then quits from the menu; a
# window destroyed from outside ends the game without a crash; a DISPLAY that
# does not answer falls back to headless within 2 s, and is an error when a
# window was asked for; the Debian package builds, lintian finds no error in
# it, its metainfo and menu entry validate, and it installs with dpkg, starts
# from its installed path and is removed again. With the sanitizer build present (CI), a lost
# display connection must not reach a freed object either.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
work=$(mktemp -d)
xvfb_pid=
installed=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$installed" ] && dpkg -r zorvane >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "desktop: $*" >&2; exit 1; }

cmake --preset game >/dev/null
cmake --build --preset game -j "$(nproc)"
DESTDIR="$work/dest" cmake --install build/game --prefix /usr >/dev/null
game="$work/dest/usr/games/zorvane"
for f in usr/games/zorvane usr/share/zorvane/assets/fonts/FONT-LICENSE.txt \
  usr/share/zorvane/assets/fonts/ComicNeue-Bold.otf "usr/share/zorvane/assets/fonts/Marker Felt.TTF" \
  usr/share/doc/zorvane/copyright usr/share/doc/zorvane/changelog.gz usr/share/man/man6/zorvane.6.gz \
  usr/share/applications/zorvane.desktop usr/share/icons/hicolor/256x256/apps/zorvane.png \
  usr/share/metainfo/com.vantori.zorvane.metainfo.xml usr/share/doc/zorvane/README.md \
  usr/share/doc/zorvane/LICENSE usr/share/doc/zorvane/chipmunk-LICENSE.txt; do
  [ -e "$work/dest/$f" ] || fail "the install lacks $f"
done
"$game" --version | grep -q '^zorvane ' || fail "--version"

# A free display number for Xvfb.
display=
for n in $(seq 90 130); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "$display" ] || fail "no free display number"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# Starts the installed game in a window; $pid and $window are set.
start_game() {
  env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    DBUS_SESSION_BUS_ADDRESS=disabled: XDG_CONFIG_HOME="$work/config" \
    "$game" --data-dir "$work/data" --skip-intro --size 800x450 "$@" \
    >"$work/out.txt" 2>&1 &
  pid=$!
  # SDL may replace its first window while it sets up drawing: a window
  # gone before it could take the focus is looked for again.
  window=
  for _ in 1 2 3; do
    window=$(DISPLAY="$display" timeout 20 xdotool search --sync --name '^Zorvane$' | tail -1)
    [ -n "$window" ] && DISPLAY="$display" xdotool windowfocus --sync "$window" 2>/dev/null && break
    window=
    sleep 0.5
  done
  [ -n "$window" ] || fail "no window appeared or took the focus: $(cat "$work/out.txt")"
  sleep 1
}
key() { DISPLAY="$display" xdotool key "$@"; sleep 0.5; }

start_game
# The first-run dialog over the menu, in the window, for people to look at.
DISPLAY="$display" import -window root "$root/build/game/desktop-dialog.png" 2>/dev/null || true
key F11
key Escape # closes the first run's rating request
key Escape # the menu's Back ends the game
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Escape did not end the game"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "quit from the menu gave status $status: $(cat "$work/out.txt")"
grep -q '^fullscreen = true' "$work/config/zorvane/settings.ini" ||
  fail "F11 did not reach fullscreen (settings: $(grep fullscreen "$work/config/zorvane/settings.ini"))"
grep -q 'warning' "$work/out.txt" && fail "warnings in a clean run: $(cat "$work/out.txt")"

# The window destroyed from outside: X errors end the process, never a crash.
start_game --windowed
DISPLAY="$display" xdotool windowclose "$window" || true
status=0
wait "$pid" || status=$?
[ "$status" -lt 128 ] || fail "a window destroyed from outside crashed the game ($status)"
grep -q 'closing down' "$work/out.txt" || fail "no clean close-down: $(cat "$work/out.txt")"

# The sanitizer build (when CI built it) with the display connection lost.
if [ -x build/ci/bin/zorvane ]; then
  env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    DBUS_SESSION_BUS_ADDRESS=disabled: XDG_CONFIG_HOME="$work/config" \
    build/ci/bin/zorvane --data-dir "$work/data" --skip-intro >"$work/lost.txt" 2>&1 &
  pid=$!
  DISPLAY="$display" timeout 30 xdotool search --sync --name '^Zorvane$' >/dev/null
  sleep 2
  kill "$xvfb_pid"
  xvfb_pid=
  status=0
  wait "$pid" || status=$?
  grep -qE 'AddressSanitizer|runtime error' "$work/lost.txt" &&
    fail "a lost display reached freed objects: $(cat "$work/lost.txt")"
  [ "$status" -lt 128 ] || fail "a lost display crashed the game ($status)"
fi

# A DISPLAY that does not answer: headless with one line, within 2 s.
start=$(date +%s%N)
env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:97 SDL_AUDIODRIVER=dummy \
  "$game" --data-dir "$work/data" --seconds 0.5 --quiet >"$work/gone.txt" 2>&1 ||
  fail "an unreachable display: $(cat "$work/gone.txt")"
elapsed=$((($(date +%s%N) - start) / 1000000))
grep -q "cannot reach DISPLAY ':97'" "$work/gone.txt" || fail "no message: $(cat "$work/gone.txt")"
[ "$elapsed" -lt 2000 ] || fail "the fall-back to headless took $elapsed ms"
echo "desktop: unreachable display to headless in $elapsed ms"
# Asked for a window (as the menu entry asks), the same display is an error.
status=0
env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:97 SDL_AUDIODRIVER=dummy \
  "$game" --data-dir "$work/data" --windowed --seconds 0.5 >"$work/gone.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--windowed with an unreachable display gave status $status"
grep -q "cannot open the window asked for" "$work/gone.txt" || fail "no message: $(cat "$work/gone.txt")"

# The Debian package.
(cd build/game && cpack -G DEB >/dev/null)
deb=$(ls build/game/zorvane_*.deb | head -1)
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/games/zorvane ./usr/share/applications/zorvane.desktop ./usr/share/doc/zorvane/copyright \
  ./usr/share/icons/hicolor/64x64/apps/zorvane.png ./usr/share/metainfo/com.vantori.zorvane.metainfo.xml \
  ./usr/share/doc/zorvane/README.md ./usr/share/zorvane/assets/fonts/FONT-LICENSE.txt; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb --field "$deb" Depends)
# Chipmunk is linked statically (with our patches), so it is no dependency.
for lib in libsdl2-2.0-0 libsdl2-mixer libsdl2-image libsdl2-ttf; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib ($depends)"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/zorvane >"$work/packaged"
file "$work/packaged" | grep -q ', stripped' || fail "the packaged game is not stripped"

# What Debian and the software centres check.
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
appstreamcli validate --no-net "$work/dest/usr/share/metainfo/com.vantori.zorvane.metainfo.xml" \
  >"$work/appstream.txt" 2>&1 || fail "appstream: $(cat "$work/appstream.txt")"
desktop-file-validate "$work/dest/usr/share/applications/zorvane.desktop" ||
  fail "the menu entry does not validate"
grep -q '^Exec=/usr/games/zorvane ' "$work/dest/usr/share/applications/zorvane.desktop" ||
  fail "the menu entry does not start the installed game"
zcat "$work/dest/usr/share/man/man6/zorvane.6.gz" | grep -q 'require\\-window' ||
  fail "the manual page lacks the flags"

# Installed on this machine, started from where it went, removed again.
if dpkg-query -W -f='${Status}' zorvane 2>/dev/null | grep -q "install ok installed"; then
  fail "a zorvane package is installed already; not replacing it"
fi
dpkg -i "$deb" >"$work/dpkg.txt" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.txt")"
installed=1
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy /usr/games/zorvane --headless \
  --data-dir "$work/installed-data" --fight --seconds 2 --quiet --hash >"$work/run.txt" 2>&1 ||
  status=$?
[ "$status" -eq 0 ] || fail "the installed game gave status $status: $(cat "$work/run.txt")"
grep -qE '^[0-9a-f]{16}$' "$work/run.txt" || fail "the installed game did not play: $(cat "$work/run.txt")"
grep -q 'warning' "$work/run.txt" && fail "warnings from the installed game: $(cat "$work/run.txt")"
dpkg -r zorvane >/dev/null || fail "dpkg -r"
installed=
[ -e /usr/games/zorvane ] && fail "dpkg -r left /usr/games/zorvane"
echo "desktop: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, $(wc -l <<<"$contents") entries; lintian: $(grep -c . "$work/lintian.txt") lines"

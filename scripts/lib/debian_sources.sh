#!/usr/bin/env bash
# Debian's source packages of the libraries the project builds itself: the
# physics library natively (scripts/chipmunk.sh) and every library for the
# browser (scripts/web.sh). Sourced; needs apt-get and dpkg-source.
#
#   debian_sources_enable              adds Debian's deb-src line when apt
#                                      knows no source packages yet
#   debian_source_version NAME         the version apt would fetch, or nothing
#   debian_source_fetch DIR NAME=VER...  downloads and unpacks into DIR

debian_sudo=()
[ "$(id -u)" -eq 0 ] || debian_sudo=(sudo)
if ((${#debian_sudo[@]})) && ! command -v sudo >/dev/null; then
  debian_sudo=(false)  # every privileged step fails at once, saying so below
fi

debian_apt_get() {
  DEBIAN_FRONTEND=noninteractive "${debian_sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"
}

debian_source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

debian_sources_enable() {
  [ -z "$(debian_source_version zlib)" ] || return 0
  echo "adding Debian's source packages (deb-src bookworm main)"
  if [ "${debian_sudo[0]:-}" = false ]; then
    echo "not root and no sudo: as root, add a deb-src line for bookworm main and run apt-get update" >&2
    return 1
  fi
  "${debian_sudo[@]}" tee /etc/apt/sources.list.d/zorvane-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  debian_apt_get update -q
}

debian_source_fetch() {
  local dir=$1 dsc
  shift
  mkdir -p "$dir"
  (cd "$dir" && apt-get source -q --download-only "$@" >/dev/null 2>&1) ||
    { echo "apt-get source failed for $*" >&2; return 1; }
  for dsc in "$dir"/*.dsc; do
    (cd "$dir" && dpkg-source --no-check -x "$dsc" >/dev/null) || return 1
  done
}

#!/usr/bin/env bash
# Builds the Debian package from build/, installs it with apt-get as a player
# would, runs the installed programs (the overlay under Xvfb, from outside the
# source tree, which is hidden from it where the system allows), then removes
# the package and checks that nothing of it is left. Installing system-wide
# needs root: skipped otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
say() { echo "check-package: $*"; }
fail() { echo "check-package: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then say "skipped (installing the package needs root)"; exit 0; fi
if dpkg-query -W -f='${Status}' parlavista 2>/dev/null | grep -q 'install ok installed'; then
  fail "a parlavista package is already installed; remove it first"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
work=$(mktemp -d)
chmod 755 "$work"
installed=0
cleanup() {
  if ((installed)); then DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq parlavista >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- the package --------------------------------------------------------------
(cd build && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/cpack/parlavista_*.deb)
cp "$deb" "$work/" && deb="$work/$(basename "$deb")" && chmod 644 "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = parlavista ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] && [ -n "$(dpkg-deb -f "$deb" Section)" ] &&
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "maintainer, section or description missing"
dpkg-deb -f "$deb" Depends | grep -q 'libwebkit2gtk-4.1-0' || fail "the library dependencies were not computed"
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | grep -v '/$' | sort >"$work/files"

# --- install ------------------------------------------------------------------
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
installed=1
for file in /usr/bin/parlavista /usr/bin/parlavista-cli /usr/share/applications/parlavista.desktop \
  /usr/share/metainfo/app.corvanell.parlavista.metainfo.xml /usr/share/icons/hicolor/{16,32,48,64,128,256,512}x*/apps/parlavista.png; do
  [ -f "$file" ] || fail "$file is not installed"
done

# --- the installed programs, from a folder away from the source tree -----------
mkdir "$work/elsewhere"
cd "$work/elsewhere"
[ "$(parlavista-cli --version)" = "parlavista-cli $version" ] || fail "parlavista-cli --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY parlavista --version)" = "parlavista $version" ] || fail "parlavista --version"
parlavista-cli lexicon load 2>"$work/cli.err" | grep -q '"origin":"datasets"' || { cat "$work/cli.err" >&2; fail "the installed CLI does not read the installed datasets"; }

# The overlay: its window opens and stays, with no warning on standard error.
cat >"$work/overlay.sh" <<'OVERLAY'
set -euo pipefail
source_tree=$1 err=$2
hide=(unshare --mount --propagation private sh -c 'mount -t tmpfs tmpfs "$1" && exec /usr/bin/parlavista' sh "$source_tree")
if "${hide[0]}" --mount true 2>/dev/null; then echo "source tree hidden from the overlay"; else hide=(/usr/bin/parlavista); fi
"${hide[@]}" 2>"$err" &
overlay=$!
window=""
for _ in $(seq 150); do
  window=$(xdotool search --name '^Parlavista \(Always-On-Top\)$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$overlay" 2>/dev/null || break
  sleep 0.2
done
[ -n "$window" ] || { echo "the installed overlay opened no window" >&2; cat "$err" >&2; exit 1; }
sleep 3
kill -0 "$overlay" 2>/dev/null || { echo "the installed overlay ended after opening its window" >&2; cat "$err" >&2; exit 1; }
kill "$overlay"; wait "$overlay" 2>/dev/null || true
echo "window $window opened by /usr/bin/parlavista"
OVERLAY
"$root/host/tests/with-xvfb.sh" bash "$work/overlay.sh" "$root" "$work/overlay.err" | sed 's/^/check-package: /'
if [ -s "$work/overlay.err" ]; then cat "$work/overlay.err" >&2; fail "the installed overlay wrote to standard error"; fi
cd "$root"

# --- remove -------------------------------------------------------------------
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq parlavista >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get remove failed"; }
installed=0
if dpkg-query -W -f='${Status}' parlavista 2>/dev/null | grep -qE ' (installed|config-files)$'; then fail "parlavista is still installed"; fi
while read -r file; do
  [ ! -e "/$file" ] || fail "/$file is left after removal"
done <"$work/files"
say "parlavista $version: built, installed with apt-get, run (CLI and overlay), removed ($(wc -l <"$work/files") files)"

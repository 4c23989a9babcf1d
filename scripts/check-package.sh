#!/usr/bin/env bash
# Builds the Debian package from build/ and has Debian's checker (lintian)
# judge it: any error or warning fails (an override ships in the package only
# with its one-line reason). Then, as root, installs it with apt-get as a
# player would, reads the manual pages with man, runs the installed programs
# (the overlay under Xvfb, from outside the source tree, which is hidden from
# it where the system allows), removes the package and checks that nothing of
# it is left. Installing system-wide needs root: skipped otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
say() { echo "check-package: $*"; }
fail() { echo "check-package: $*" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ] && dpkg-query -W -f='${Status}' parlavista 2>/dev/null | grep -q 'install ok installed'; then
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
dpkg-deb -f "$deb" Depends | grep -q 'libcurl4' || fail "the package does not depend on libcurl4, which it loads"
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | grep -v '/$' | sort >"$work/files"

# --- Debian's checker ---------------------------------------------------------
# Errors and warnings fail; the informational tags are shown, not counted.
status=0
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
sed 's/^/check-package: lintian: /' "$work/lintian.log"
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.log"; then fail "lintian finds errors or warnings in the package"; fi
maintainer=$(dpkg-deb -f "$deb" Maintainer)
if [ "$maintainer" = "Parlavista maintainers <maintainers@parlavista.invalid>" ]; then
  say "note: the Maintainer field is the placeholder address; a release sets -DPARLAVISTA_MAINTAINER"
fi
say "lintian: no error, no warning"

if [ "$(id -u)" -ne 0 ]; then say "installing skipped (it needs root)"; exit 0; fi

# --- install ------------------------------------------------------------------
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
installed=1
for file in /usr/bin/parlavista /usr/bin/parlavista-cli /usr/share/applications/parlavista.desktop \
  /usr/share/metainfo/app.corvanell.parlavista.metainfo.xml /usr/share/icons/hicolor/{16,32,48,64,128,256,512}x*/apps/parlavista.png \
  /usr/share/man/man1/parlavista{,-cli}.1.gz /usr/share/doc/parlavista/{copyright,changelog.gz}; do
  [ -f "$file" ] || fail "$file is not installed"
done

# --- the manual pages, as man finds them --------------------------------------
for program in parlavista parlavista-cli; do
  [ "$(man -w "$program")" = "/usr/share/man/man1/$program.1.gz" ] || fail "man does not find $program(1)"
  MANWIDTH=100 man -P cat "$program" 2>"$work/man.err" | sed 's/.\x08//g' >"$work/$program.man" ||
    { cat "$work/man.err" >&2; fail "man $program"; }
  grep -Eq "^ *$program +- " "$work/$program.man" || fail "man $program shows no NAME line"
done
# Every subcommand parlavista-cli lists, nested ones too, has its part of the page.
while read -r subcommand; do
  [ -n "$subcommand" ] || continue
  grep -q "^ *parlavista-cli $subcommand \[OPTIONS\]" "$work/parlavista-cli.man" ||
    fail "man parlavista-cli does not describe '$subcommand'"
  for nested in $(parlavista-cli "$subcommand" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z-]*\) .*/\1/p'); do
    grep -q "^ *parlavista-cli $subcommand $nested \[OPTIONS\]" "$work/parlavista-cli.man" ||
      fail "man parlavista-cli does not describe '$subcommand $nested'"
  done
done < <(parlavista-cli --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z-]*\) .*/\1/p')

# --- the installed programs, from a folder away from the source tree -----------
mkdir "$work/elsewhere"
cd "$work/elsewhere"
[ "$(parlavista-cli --version)" = "parlavista-cli $version" ] || fail "parlavista-cli --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY parlavista --version)" = "parlavista $version" ] || fail "parlavista --version"
parlavista-cli lexicon load 2>"$work/cli.err" | grep -q '"origin":"datasets"' || { cat "$work/cli.err" >&2; fail "the installed CLI does not read the installed datasets"; }
# A machine translation through a local endpoint: libcurl, which the client
# loads with its first request, comes with the package's dependencies.
answer=$(node --input-type=module -e "
  import { startMtEndpoint } from '$root/tests/stand-ins/mt_endpoint.mjs';
  import { execFile } from 'node:child_process';
  import { promisify } from 'node:util';
  const endpoint = await startMtEndpoint(({ q }) => q.toUpperCase());
  try {
    const { stdout } = await promisify(execFile)('parlavista-cli', ['translate', '--from', 'fr', '--to', 'en',
      '--no-lexicon', '--verbose', '--endpoint', endpoint.url, 'salut']);
    process.stdout.write(stdout);
  } finally {
    endpoint.close();
  }" 2>"$work/mt.err") || { cat "$work/mt.err" >&2; fail "the installed CLI cannot reach an endpoint"; }
[ "$answer" = '"SALUT"' ] || { cat "$work/mt.err" >&2; fail "the installed CLI's machine translation gave $answer"; }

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
say "parlavista $version: built, accepted by lintian, installed with apt-get, manual pages read, run (CLI and overlay), removed ($(wc -l <"$work/files") files)"

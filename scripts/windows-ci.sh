#!/usr/bin/env bash
# The Windows part of CI, also run on its own:
#   1. cross-builds the libraries, their unit tests, parlavista-cli.exe and the
#      host's portable core with mingw-w64 into build-windows/ (the libraries
#      Windows lacks come from scripts/windows-deps.sh);
#   2. runs the unit tests under wine, through CTest's cross-compiling emulator,
#      and `parlavista-cli.exe serve` under wine against the serve tests and
#      the page's scenario in Chromium on Linux (screenshots in
#      build-windows/ui/screenshots);
#   3. runs parlavista-cli.exe over the project's corpora for every subcommand
#      and compares its output with the Linux build's (build/), byte for byte
#      once Windows' CR line ends are dropped;
#   4. makes the Windows archive (cpack, ZIP) and checks what it holds.
# Needs the Linux build (scripts/build.sh) for step 3.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
linux_cli=$root/build/cli/parlavista-cli
export WINEPREFIX=${WINEPREFIX:-$build/wine}
SECONDS=0
step() { printf '[windows-ci %3d s] %s\n' "$SECONDS" "$*" >&2; }

step "dependencies"
bash scripts/windows-deps.sh "$build"

step "wine"
bash scripts/wine-start.sh
trap 'wineserver -k 2>/dev/null || true' EXIT

step "build"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLAVISTA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

step "unit tests and serve under wine"
# A test that fails is run once more: now and then wine fails to start a
# program at all under load (no output, in a few milliseconds); a real fault
# fails both times.
ctest --test-dir "$build" -j2 --output-on-failure --timeout 300 --repeat until-pass:2

step "parlavista-cli.exe beside the Linux build over the corpora"
[ -x "$linux_cli" ] || { echo "no Linux build at $linux_cli: run scripts/build.sh first" >&2; exit 1; }
windows_cli=$build/cli/parlavista-cli.exe
corpus=$root/tests/differential/corpus
lines=$(mktemp -d)
trap 'rm -rf "$lines"; wineserver -k 2>/dev/null || true' EXIT
cat "$corpus"/*.txt >"$lines/all.txt"
# Every subcommand over every corpus line (read from standard input, one
# answer per line), a few with each target; the machine translation goes to
# a closed local port on both sides, so both give null.
closed=http://127.0.0.1:9
runs=(
  "normalize"
  "normalize --lang fr"
  "detect"
  "phrases --target en"
  "phrases --target pt"
  "assess --to en"
  "assess --from fr --to es"
  "offline --to en"
  "offline --from fr --to pt"
  "offline --from en --to fr"
  "lexicon search --target es"
  "mt --to en --endpoint $closed"
  "translate --to en --endpoint $closed"
)
failed=0
compare() {  # NAME INPUT ARGS...: runs both programs, compares their output
  local name=$1 input=$2
  shift 2
  "$linux_cli" "$@" <"$input" >"$lines/linux.out" 2>/dev/null || echo "exit $?" >>"$lines/linux.out"
  bash scripts/wine-run.sh "$windows_cli" "$@" <"$input" 2>/dev/null | tr -d '\r' >"$lines/windows.out" ||
    echo "exit $?" >>"$lines/windows.out"
  if cmp -s "$lines/linux.out" "$lines/windows.out"; then
    printf '  same: %-40s %6d lines\n' "$name" "$(wc -l <"$lines/linux.out")" >&2
  else
    printf '  DIFFERENT: %s\n' "$name" >&2
    diff "$lines/linux.out" "$lines/windows.out" | head -n 20 >&2 || true
    failed=1
  fi
}
for run in "${runs[@]}"; do
  read -ra args <<<"$run"
  compare "$run" "$lines/all.txt" "${args[@]}"
done
compare "lexicon load" /dev/null lexicon load
compare "lexicon counts" /dev/null lexicon counts
"$linux_cli" --help >"$lines/linux.out"
bash scripts/wine-run.sh "$windows_cli" --help 2>/dev/null | tr -d '\r' >"$lines/windows.out"
if cmp -s "$lines/linux.out" "$lines/windows.out"; then
  echo "  same: --help" >&2
else
  echo "  DIFFERENT: --help" >&2
  diff "$lines/linux.out" "$lines/windows.out" | head -n 20 >&2 || true
  failed=1
fi
# The datasets found from the program's own folder, in an archive's layout
# (data/ beside the program) under a folder named outside ASCII.
step "the Windows archive"
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/parlavista-*-windows-x86_64.zip)
unzip -Z1 "$zip" | sort >"$lines/zip.txt"
top=$(basename "$zip" .zip)
printf '%s\n' "$top/" "$top/LICENSE.txt" "$top/README.txt" "$top/Parlavista.cmd" "$top/data/" "$top/data/SOURCES.md" \
  "$top/data/community-dictionary.json" "$top/data/dofus_official_encyclopedia.json" "$top/parlavista-cli.exe" |
  sort >"$lines/expected.txt"
if ! diff <(grep -v '/$' "$lines/zip.txt") <(grep -v '/$' "$lines/expected.txt") >&2; then
  echo "the archive does not hold what it should" >&2
  failed=1
fi
unpacked=$lines/"d$(printf '\xc3\xa9')p$(printf '\xc3\xb4')t"
mkdir -p "$unpacked" && (cd "$unpacked" && unzip -q "$zip")
"$linux_cli" lexicon load --assets "$root/assets" >"$lines/linux.out"
(cd "$lines" && bash "$root/scripts/wine-run.sh" "$unpacked/$top/parlavista-cli.exe" lexicon load) | tr -d '\r' \
  >"$lines/windows.out"
if cmp -s "$lines/linux.out" "$lines/windows.out"; then
  echo "  same: lexicon load from the unpacked archive" >&2
else
  echo "  DIFFERENT: lexicon load from the unpacked archive" >&2
  diff "$lines/linux.out" "$lines/windows.out" >&2 || true
  failed=1
fi
ls -l "$zip" >&2

step "done"
exit $failed

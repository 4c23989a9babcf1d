#!/usr/bin/env bash
# Configures the project from a copy of the source tree without
# ui/node_modules (a tree of links to the real files), then runs the check
# the page build runs first. Both must fail with the one line that says what
# to run, and never reach npx.
#   configure-without-page-packages.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/ui"
for entry in "$source_dir"/* "$source_dir"/.clang-format; do
  [ "$(basename "$entry")" = ui ] || ln -s "$entry" "$work/src/"
done
for entry in "$source_dir"/ui/* "$source_dir"/ui/.[!.]*; do
  [ -e "$entry" ] && [ "$(basename "$entry")" != node_modules ] && ln -s "$entry" "$work/src/ui/"
done
[ ! -e "$work/src/ui/node_modules" ] || { echo "FAIL: the copy still has node_modules"; exit 1; }

expect_one_line() {  # what ran, its status, its log
  if [ "$2" -eq 0 ]; then
    cat "$3"
    echo "FAIL: $1 succeeded without the page's npm packages"
    exit 1
  fi
  if grep -qi 'npx\|canceled' "$3" || [ "$(grep -c 'run `bash scripts/install-deps.sh` (or `npm ci` in ui/) first' "$3")" -ne 1 ]; then
    cat "$3"
    echo "FAIL: $1 does not say in one line what to run"
    exit 1
  fi
}

status=0
cmake -S "$work/src" -B "$work/build" -G Ninja >"$work/configure.log" 2>&1 || status=$?
expect_one_line "the configure" "$status" "$work/configure.log"
status=0
cmake -DPAGE_DIR="$work/src/ui" -P "$source_dir/cmake/PagePackages.cmake" >"$work/build.log" 2>&1 || status=$?
expect_one_line "the page build's check" "$status" "$work/build.log"
# The same check passes on the real tree, whose packages are installed.
cmake -DPAGE_DIR="$source_dir/ui" -P "$source_dir/cmake/PagePackages.cmake"
echo "without ui/node_modules, configure and build say: $(grep -o 'The page.*first\.' "$work/configure.log")"

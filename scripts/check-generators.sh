#!/usr/bin/env bash
# Configures with CMake's default generator (Unix Makefiles), which, unlike
# Ninja, does not create the folders of generated files, and builds the
# targets that generate sources: the engine library (case table, embedded
# rule tables), the icon sizes, the changelog and the command line's manual
# page. A quick check beside the main Ninja build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-default-generator
log=$(mktemp)
trap 'rm -rf "$dir" "$log"' EXIT
rm -rf "$dir"
if ! env -u CMAKE_GENERATOR cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1 ||
   ! cmake --build "$dir" --target parlavista_chat parlavista-icons parlavista-changelog \
     parlavista-cli-manual-page -j2 >>"$log" 2>&1; then
  cat "$log" >&2
  echo "check-generators: the build fails with the default generator" >&2
  exit 1
fi
echo "check-generators: the engine library, the icons, the changelog and a manual page build with $(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt")"

#!/usr/bin/env bash
# Builds if needed and starts the Parlavista overlay (build/host/parlavista).
# The engine from the command line is build/cli/parlavista-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset), so the overlay window cannot open; run it from a desktop session, or use the web mode (the page served to a browser) once the page's interface issue adds it." >&2
  exit 1
fi
bash scripts/build.sh >&2
exec build/host/parlavista "$@"

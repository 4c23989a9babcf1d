#!/usr/bin/env bash
# Builds if needed and starts the Parlavista overlay (build/host/parlavista).
# The engine from the command line is build/cli/parlavista-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Parlavista: no display (DISPLAY and WAYLAND_DISPLAY are unset): the overlay needs a desktop session; web mode (the page in a browser) is not available yet, the engine runs without a display as build/cli/parlavista-cli." >&2
  exit 1
fi
exec build/host/parlavista "$@"

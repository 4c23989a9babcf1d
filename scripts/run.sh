#!/usr/bin/env bash
# Builds if needed and runs Parlavista. Arguments are passed through.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >&2
exec build/cli/parlavista-cli "$@"

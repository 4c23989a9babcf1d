#!/usr/bin/env bash
# Installs everything Parlavista needs to build, run and test on Debian 12.
# Idempotent: prints nothing and touches nothing when every package is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libsimdjson-dev
  python3 wfrench wamerican wspanish wbrazilian
  libcurl4-openssl-dev libcpp-httplib-dev libbrotli-dev
  libwebkit2gtk-4.1-dev webkit2gtk-driver xvfb xauth xdotool x11-utils openbox xclip
  clang-14 libclang-rt-14-dev llvm-14
  libgdk-pixbuf-2.0-dev dpkg-dev file appstream desktop-file-utils
  help2man man-db lintian
  chromium chromium-driver
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! command -v node >/dev/null 2>&1; then
  echo "node is required (for the regex differential tests and the page build)" >&2
  exit 1
fi

# The page's packages (Vite, Preact, the fonts, the test tools), installed
# from the committed lock; done again only when the lock changes.
ui_dir="$(cd "$(dirname "$0")/.." && pwd)/ui"
if ! cmp -s "$ui_dir/package-lock.json" "$ui_dir/node_modules/.parlavista-installed-lock"; then
  echo "Installing the page's npm packages" >&2
  (cd "$ui_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$ui_dir/package-lock.json" "$ui_dir/node_modules/.parlavista-installed-lock"
fi

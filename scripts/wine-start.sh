#!/usr/bin/env bash
# Makes the wine prefix the Windows build runs its programs in (once), then
# starts wine's server and services for good, with nothing attached to the
# caller's output: a program run under CTest then ends in a tenth of a second
# instead of CTest waiting seconds for the services holding its pipes. Stop
# them with `WINEPREFIX=... wineserver -k`.
#   WINEPREFIX defaults to ~/.wine-parlavista (as in scripts/wine-run.sh).
set -euo pipefail
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="${WINEPREFIX:-$HOME/.wine-parlavista}"
if [ ! -e "$WINEPREFIX/.parlavista-ready" ]; then
  echo "Making the wine prefix $WINEPREFIX" >&2
  wineboot --init </dev/null >/dev/null 2>&1
  # Reported as Windows 10, not wine's default Windows 7.
  wine winecfg /v win10 </dev/null >/dev/null 2>&1
  # No debugger: a program that crashes exits non-zero instead of being
  # caught by wine's debugger, which makes it exit 0.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f \
    </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.parlavista-ready"
fi
# A server already running for this prefix (an earlier run) makes this fail: it is kept.
wineserver -p </dev/null >/dev/null 2>&1 || true
wineboot </dev/null >/dev/null 2>&1

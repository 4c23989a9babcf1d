#!/usr/bin/env bash
# Runs a Windows program under wine without a display and without wine's
# own messages: the emulator of the Windows cross build
# (cmake/windows/mingw-w64-x86_64.cmake) and of scripts/windows-ci.sh.
# WINEPREFIX defaults to ~/.wine-parlavista, made by scripts/windows-deps.sh.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="${WINEPREFIX:-$HOME/.wine-parlavista}"
exec wine "$@"

#!/usr/bin/env bash
# Runs a command on a private Xvfb display and stops the display afterwards.
#   with-xvfb.sh [--wm] COMMAND...
# --wm also starts openbox, for tests that need a window manager (minimize,
# stacking). The command sees DISPLAY; nothing started here outlives it.
set -euo pipefail
wm=0
if [ "${1:-}" = --wm ]; then wm=1; shift; fi

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# No accessibility bus and no session bus: where dbus-x11 is installed, GLib
# would otherwise autolaunch a D-Bus daemon for the display that outlives the test.
export NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/parlavista-tests-have-no-session-bus
unset WAYLAND_DISPLAY
# The program's settings file goes to a folder of this run, never to the
# user's own configuration.
export XDG_CONFIG_HOME="$work/config"

if ((wm)); then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

# Bounded here, below the test's own time-out, so that the clean-up above
# always runs. Benchmarks that run longer set WITH_XVFB_TIMEOUT (seconds).
timeout --kill-after=5 "${WITH_XVFB_TIMEOUT:-75}" "$@"

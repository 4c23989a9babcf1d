#!/usr/bin/env bash
# Desktop tests of the overlay, run on a private display with a window manager
# (see with-xvfb.sh):  desktop_tests.sh TEST PARLAVISTA HOLD_HOTKEY
set -uo pipefail
test_name=$1 program=$2 hold_hotkey=$3
title_pattern='^Parlavista \(Always-On-Top\)$'
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_overlay() {
  "$program" "$@" >"$work/out" 2>"$work/err" &
  overlay=$!
  pids+=("$overlay")
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "no window"
}

# Waits until a condition holds (about 5 s at most).
eventually() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.05; done
  return 1
}
mapped() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
unmapped() { ! mapped; }
wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
iconic() { [ "$(wm_state)" = Iconic ]; }
normal() { [ "$(wm_state)" = Normal ]; }
focused() { [ "$(xdotool getwindowfocus)" = "$window" ]; }
geometry() { xdotool getwindowgeometry "$window" | awk '/Position/ {p=$2} /Geometry/ {g=$2} END {print p " " g}'; }
windows() { xdotool search --name "$title_pattern" 2>/dev/null | wc -l; }

case $test_name in
window_properties)
  start_overlay
  props=$(xprop -id "$window")
  grep -q '_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_ABOVE' <<<"$props" || fail "not always on top: $props"
  # Motif hints: flags 0x2 (decorations given), decorations 0.
  grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0' <<<"$props" || fail "decorated: $props"
  grep -q 'program specified minimum size: 300 by 240' <<<"$props" || fail "minimum size: $props"
  grep -q 'WM_NAME(STRING) = "Parlavista (Always-On-Top)"' <<<"$props" || fail "title: $props"
  # X11 caps an icon property at 256 K values: the window carries the icon from 256 x 256 down.
  icon=$(xprop -id "$window" -f _NET_WM_ICON 32c '=$0x$1' _NET_WM_ICON)
  [ "$icon" = "_NET_WM_ICON(CARDINAL)=256x256" ] || fail "icon: $icon"
  grep -q '_NET_WM_STATE_SKIP_TASKBAR' <<<"$props" && fail "hidden from the taskbar"
  size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  [ "$size" = 460x560 ] || fail "size $size"
  # The window manager keeps it at least 300 x 240.
  xdotool windowsize "$window" 100 100
  sleep 0.5
  size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  [ "$size" = 300x240 ] || fail "shrunk to $size"
  ;;
hotkey_toggle)
  start_overlay
  grep -q 'Raccourci' "$work/err" && fail "hotkey refused: $(cat "$work/err")"
  # Moved and resized by the player: hidden and shown, it comes back there.
  xdotool windowmove "$window" 50 50 windowsize "$window" 500 400
  eventually eval '[ "$(geometry)" = "50,50 500x400" ]' || fail "not moved: $(geometry)"
  xdotool key alt+t
  eventually unmapped || fail "Alt+T did not hide the window"
  xdotool key alt+t
  eventually mapped || fail "Alt+T did not show the window"
  eventually focused || fail "the shown window has no focus"
  eventually eval '[ "$(geometry)" = "50,50 500x400" ]' || fail "shown at $(geometry), not where it was"
  # A minimized window counts as visible: Alt+T hides it, the next shows it.
  xdotool windowminimize "$window"
  eventually iconic || fail "not minimized"
  xdotool key alt+t
  eventually unmapped || fail "Alt+T did not hide the minimized window"
  xdotool key alt+t
  eventually mapped && eventually normal || fail "Alt+T did not show the window again"
  kill -0 "$overlay" || fail "the program ended"
  ;;
second_launch)
  start_overlay
  # Hidden by Alt+T after a move, brought back by a launch: where it was.
  xdotool windowmove "$window" 60 70
  eventually eval '[ "$(geometry)" = "60,70 460x560" ]' || fail "not moved: $(geometry)"
  xdotool key alt+t
  eventually unmapped || fail "Alt+T did not hide the window"
  timeout 10 "$program" || fail "second launch exited with $?"
  eventually mapped || fail "second launch did not show the hidden window"
  eventually eval '[ "$(geometry)" = "60,70 460x560" ]' || fail "shown at $(geometry), not where it was"
  xdotool windowminimize "$window"
  eventually iconic || fail "not minimized"
  timeout 10 "$program" --whatever 'some argument' || fail "second launch exited with $?"
  eventually normal && eventually mapped || fail "second launch did not reveal the window"
  eventually focused || fail "the revealed window has no focus"
  [ "$(windows)" = 1 ] || fail "a second window appeared"
  # A crashed instance leaves no lock behind: the next launch starts afresh.
  kill -9 "$overlay"
  wait "$overlay" 2>/dev/null
  start_overlay
  kill -0 "$overlay" || fail "the launch after a crash did not stay"
  ;;
hotkey_refused)
  "$hold_hotkey" >"$work/hold" &
  pids+=($!)
  eventually grep -q ready "$work/hold" || fail "could not hold Alt+T"
  start_overlay
  eventually grep -q 'Raccourci' "$work/err" || fail "no error line"
  line=$(grep 'Raccourci' "$work/err")
  [[ $line == "Raccourci Alt+T indisponible : "?* ]] || fail "error line: $line"
  sleep 0.5
  kill -0 "$overlay" || fail "the program ended"
  mapped || fail "the window is gone"
  ;;
drag_region)
  start_overlay
  read -r position size <<<"$(geometry)"
  x=${position%,*} y=${position#*,}
  # Press on the header (drag region), move, release: the window follows.
  # Retried while the page is still loading.
  for _ in $(seq 20); do
    xdotool mousemove $((x + 100)) $((y + 16)) mousedown 1
    sleep 0.2
    xdotool mousemove $((x + 160)) $((y + 56)); sleep 0.1
    xdotool mousemove $((x + 220)) $((y + 96)); sleep 0.2
    xdotool mouseup 1
    sleep 0.3
    [ "$(geometry)" != "$position $size" ] && break
  done
  [ "$(geometry)" = "$((x + 120)),$((y + 80)) 460x560" ] || fail "dragged to $(geometry), from $position"
  x=$((x + 120)) y=$((y + 80))
  # A press in the text field moves nothing.
  xdotool mousemove $((x + 100)) $((y + 150)) mousedown 1 mousemove $((x + 200)) $((y + 250)) mouseup 1
  sleep 0.3
  [ "$(geometry)" = "$x,$y 460x560" ] || fail "the text field moved the window to $(geometry)"
  # A double click on the header toggles maximize, and back.
  xdotool mousemove $((x + 100)) $((y + 16)) click --repeat 2 --delay 60 1
  eventually eval '[ "$(geometry)" = "0,0 1280x800" ]' || fail "not maximized: $(geometry)"
  sleep 1  # not a continuation of the first double click
  xdotool mousemove 100 16 click --repeat 2 --delay 60 1
  eventually eval '[ "$(geometry)" = "$x,$y 460x560" ]' || fail "not restored: $(geometry)"
  # The header's minimize button minimizes, without moving the window.
  xdotool mousemove $((x + 460 - 42)) $((y + 16)) click 1
  eventually iconic || fail "the minimize button did not minimize"
  ;;
remembered_window)
  # With remembering on, the window opens where it was left, at its size, and
  # keeps its new place when moved; a place off every monitor is not used.
  settings=$XDG_CONFIG_HOME/parlavista/settings.json
  mkdir -p "${settings%/*}"
  echo '{"remember": true, "window": {"x": 200, "y": 150, "width": 520, "height": 400}}' >"$settings"
  start_overlay
  eventually eval '[ "$(geometry)" = "200,150 520x400" ]' || fail "opened at $(geometry)"
  xdotool windowmove "$window" 300 250
  eventually grep -q '"window":{"x":300,"y":250,"width":520,"height":400}' "$settings" ||
    fail "the new place was not kept: $(cat "$settings")"
  kill "$overlay"; wait "$overlay" 2>/dev/null
  echo '{"remember": true, "window": {"x": 5000, "y": 4000, "width": 520, "height": 400}}' >"$settings"
  start_overlay
  read -r position size <<<"$(geometry)"
  [ "$size" = 520x400 ] || fail "size $size"
  x=${position%,*} y=${position#*,}
  ((x < 1280 && y < 800)) || fail "opened off screen at $position"
  [ -z "$(ls "${settings%/*}" | grep -v '^settings.json$')" ] || fail "stray files: $(ls "${settings%/*}")"
  ;;
page_crash_loop)
  # The page's process ends three times within a minute: twice the page is
  # loaded again, the third time the window keeps its place, size and
  # stacking with a static message; Alt+T still hides and shows it, and its
  # button starts the program afresh in the same process.
  start_overlay
  web_process() { ps -o pid=,args= --ppid "$overlay" | awk '$2 ~ /WebKitWebProcess$/ {print $1}'; }
  ended_lines() { grep -c "^parlavista: the page's web process ended" "$work/err"; }
  xdotool windowmove "$window" 80 90 windowsize "$window" 480 420
  eventually eval '[ "$(geometry)" = "80,90 480x420" ]' || fail "not moved: $(geometry)"
  for round in 1 2 3; do
    eventually eval 'web=$(web_process); [ -n "$web" ]' || fail "no web process before end $round"
    # Ended once it runs: WebKit's launcher stops the whole program when its
    # new process dies before it has reported back.
    sleep 1.5
    kill -9 "$web"
    eventually eval '[ "$(ended_lines)" = $round ]' || fail "end $round: $(cat "$work/err")"
    ((round < 3)) && { eventually eval '[ -n "$(web_process)" ] && [ "$(web_process)" != "$web" ]' || fail "not loaded again"; }
  done
  expected="parlavista: the page's web process ended (it crashed); loading the page again
parlavista: the page's web process ended (it crashed); loading the page again
parlavista: the page's web process ended (it crashed); it ended too often, not loading it again"
  [ "$(grep "^parlavista: the page's" "$work/err")" = "$expected" ] || fail "error lines: $(cat "$work/err")"
  sleep 1
  [ -z "$(web_process)" ] || fail "a page was loaded after the third end"
  kill -0 "$overlay" || fail "the program ended"
  mapped || fail "the window is gone"
  [ "$(geometry)" = "80,90 480x420" ] || fail "the window moved to $(geometry)"
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "no longer above"
  xdotool key alt+t
  eventually unmapped || fail "Alt+T did not hide the window"
  xdotool key alt+t
  eventually mapped || fail "Alt+T did not show the window"
  eventually focused || fail "the shown window has no focus"
  # The button has the focus: Space presses it.
  xdotool key space
  eventually eval '[ -n "$(web_process)" ]' || fail "Restart did not start the page again"
  kill -0 "$overlay" || fail "Restart did not keep the process"
  eventually eval '[ -n "$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null)" ]' || fail "no window after Restart"
  ;;
*) fail "unknown test $test_name" ;;
esac
echo "$test_name: ok"

#!/usr/bin/env bash
# Starts the real TillvoxDemo on a private Xvfb display, takes a PNG of its
# window and checks that it shows something. Usage: window-screenshot.sh
# PROGRAM OUT.png. The program runs from a copy in a temporary folder, so it
# starts with first-run settings and writes no settings file beside the
# build's own program. Everything started here is stopped by its PID.
set -euo pipefail
program=$1
out=$2
caption="Korvadyne Zuzovuzodud :: TillvoxDemo :: 1.0.1.0"

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# First free display from :99 (no lock file and no socket).
display=""
for n in $(seq 99 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done

cp "$program" "$work/TillvoxDemo"
# Under AddressSanitizer: libxkbcommon-x11 strndup()s names that are not
# NUL-terminated, which strict string checks report although strndup reads
# at most n bytes.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$work/TillvoxDemo" >"$work/app.log" 2>&1 &
app_pid=$!

# The caption also proves the version record was read back.
for _ in $(seq 1 200); do
  xwininfo -name "$caption" 2>/dev/null | grep -q 'Map State: IsViewable' && break
  kill -0 "$app_pid" 2>/dev/null || { echo "TillvoxDemo ended early:" >&2; cat "$work/app.log" >&2; exit 1; }
  sleep 0.05
done
info=$(xwininfo -name "$caption") || { echo "window \"$caption\" not found" >&2; xwininfo -root -tree >&2; exit 1; }
id=$(awk '/Window id:/ {print $4}' <<<"$info")
sleep 0.5  # let the first paint finish
import -window "$id" "$work/shot.png"
# Without date chunks the picture only changes when the window does.
mkdir -p "$(dirname "$out")"
convert "$work/shot.png" -strip "$out"

size=$(identify -format '%wx%h' "$out")
colours=$(identify -format '%k' "$out")
deviation=$(convert "$out" -colorspace Gray -format '%[fx:standard_deviation]' info:)
echo "screenshot $out: $size, $colours colours, deviation $deviation"
[ "$size" = "510x450" ] || { echo "window is $size, not 510x450" >&2; exit 1; }
[ "$colours" -gt 16 ] || { echo "window looks blank ($colours colours)" >&2; exit 1; }
awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || { echo "window looks blank" >&2; exit 1; }

#!/usr/bin/env bash
# Runs a test program on a real X display of its own (Xvfb), for what the
# offscreen platform cannot show: the X clipboard and its owners.
#
#   run-on-x-display.sh PROGRAM [ARGS...]
#
# Exits 77 (skipped) when Xvfb or xclip is missing.
set -uo pipefail

missing=()
for tool in Xvfb xclip; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: not installed: ${missing[*]} (scripts/setup installs xvfb and xclip)"
  exit 77
fi

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=
read -r -t 60 display <"$work/display"
if [ -z "$display" ]; then
  cat "$work/xvfb.log"
  echo "FAIL: Xvfb did not start"
  exit 1
fi

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
timeout -k 10 300 "$@"

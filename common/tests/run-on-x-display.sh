#!/usr/bin/env bash
# Runs a test program on a real X display of its own (Xvfb), for what the
# offscreen platform cannot show: the X clipboard and its owners.
#
#   run-on-x-display.sh PROGRAM [ARGS...]
#
# Exits 77 (skipped) when Xvfb or xclip is missing.
set -uo pipefail

. "$(dirname "$0")/private-x-display.sh"

missing=()
for tool in Xvfb xclip; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: not installed: ${missing[*]} (scripts/setup installs xvfb and xclip)"
  exit 77
fi

work=$(mktemp -d)
cleanup() {
  stop_private_x_display
  rm -rf "$work"
}
trap cleanup EXIT

if ! start_private_x_display "$work"; then
  echo "FAIL: Xvfb did not start"
  exit 1
fi

export QT_QPA_PLATFORM=xcb
timeout -k 10 300 "$@"

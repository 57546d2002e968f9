#!/usr/bin/env bash
# Runs the TWDISC test host (a 64-bit build of TWDISC.dll and
# twdisc_test_host.exe beside it) under Wine on an X display of its own.
#
#   run-wine-test.sh HOST-EXE PREFIX-DIR
#
# PREFIX-DIR is the private Wine prefix, created on the first run and kept
# for later ones.  TWDISC_MINGW64_CXX is the 64-bit mingw compiler the build
# found (empty: none, so the host was not built).  Exits 77 (skipped) when
# wine64 or that compiler is missing.
set -uo pipefail

. "$(dirname "$0")/../../common/tests/private-x-display.sh"

host=$1
prefix=$2

missing=()
[ -n "${TWDISC_MINGW64_CXX:-}" ] || missing+=(gcc-mingw-w64-x86-64 g++-mingw-w64-x86-64)
wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -n "$wine" ] || missing+=(wine64)
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: not installed: ${missing[*]} (scripts/setup installs them)"
  exit 77
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)

fail() {
  echo "FAIL: $*"
  exit 1
}

command -v Xvfb >/dev/null || fail "Xvfb is not installed (package xvfb; scripts/setup installs it)"
[ -f "$host" ] || fail "$host was not built"
[ -f "$(dirname "$host")/TWDISC.dll" ] || fail "$(dirname "$host")/TWDISC.dll was not built"

work=$(mktemp -d)
cleanup() {
  [ -d "$prefix" ] && WINEPREFIX=$prefix timeout 30 "$wineserver" -k >/dev/null 2>&1
  stop_private_x_display
  rm -rf "$work"
}
trap cleanup EXIT

start_private_x_display "$work" || fail "Xvfb did not start"

export WINEPREFIX="$prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to fetch them.
export WINEDLLOVERRIDES="mscoree,mshtml="

# One run at a time per prefix; the first one creates it.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock -w 900 9 || fail "the Wine prefix $prefix stayed locked"
if [ ! -f "$prefix/.twdisc-ready" ]; then
  case "$(basename "$prefix")" in
    *wine-prefix*) rm -rf "$prefix" ;;
    *) fail "refusing to replace $prefix" ;;
  esac
  echo "creating the Wine prefix $prefix"
  start=$SECONDS
  if ! timeout -k 10 600 "$wine" wineboot -i >"$work/wineboot.log" 2>&1; then
    cat "$work/wineboot.log"
    fail "wineboot -i did not finish"
  fi
  # Wait until Wine has shut down, so that the prefix is written out whole.
  timeout -k 10 120 "$wineserver" -w || fail "Wine did not shut down after creating the prefix"
  touch "$prefix/.twdisc-ready"
  echo "prefix created in $((SECONDS - start)) s"
fi

timeout -k 10 300 "$wine" "$host"
status=$?
[ $status -eq 124 ] && fail "the test host did not finish within 300 s"
exit $status

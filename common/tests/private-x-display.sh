# Sourced by the test scripts that need a real X display of their own.
#
#   start_private_x_display WORK-DIR
#
# Starts Xvfb on a display it picks itself, keeps its pid in xvfb and exports
# DISPLAY; returns 1, after showing Xvfb's log, when it does not start.
# stop_private_x_display ends it again (for the script's EXIT trap).

xvfb=

start_private_x_display() {
  local work=$1 display=
  # Xvfb writes the display's number once it accepts connections.
  mkfifo "$work/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  read -r -t 60 display <"$work/display"
  if [ -z "$display" ]; then
    cat "$work/xvfb.log"
    return 1
  fi
  export DISPLAY=":$display"
}

stop_private_x_display() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
}

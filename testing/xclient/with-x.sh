#!/usr/bin/env bash
# Runs one test program on a private X display with a window manager:
#   with-x.sh <orv_test_xclient> <program> [<argument>...]
# starts Xvfb (the display number it picks, -displayfd) and openbox with a
# configuration of its own in a temporary folder, waits until openbox
# announces itself on the root window (_NET_SUPPORTING_WM_CHECK) and manages a
# probe window, runs the program with DISPLAY set, then stops both by their
# process ids and ends with the program's status. Without Xvfb or openbox it prints why and ends
# with 77 (CTest's skip, see orv_add_x11_test).
set -u
XCLIENT="$1"
shift
for tool in Xvfb openbox; do
  if ! command -v "$tool" > /dev/null; then
    echo "with-x.sh: $tool is not installed: skipped (scripts/setup.sh installs it)"
    exit 77
  fi
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/with-x.XXXXXX")"
XVFB_PID=""
WM_PID=""
cleanup() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2> /dev/null && wait "$WM_PID" 2> /dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2> /dev/null && wait "$XVFB_PID" 2> /dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Xvfb writes the number of the display it took once it is ready.
exec 3> "$WORK/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 > "$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 1 200); do
  [ -s "$WORK/display" ] && break
  if ! kill -0 "$XVFB_PID" 2> /dev/null; then
    echo "with-x.sh: Xvfb ended:" >&2
    cat "$WORK/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$WORK/display" ]; then
  echo "with-x.sh: Xvfb did not report a display" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$WORK/display" | tr -d '[:space:]')"

cat > "$WORK/rc.xml" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
XML
XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" XDG_DATA_HOME="$WORK/data" \
  openbox --config-file "$WORK/rc.xml" > "$WORK/openbox.log" 2>&1 &
WM_PID=$!
if ! "$XCLIENT" --wait-wm 60000; then
  echo "with-x.sh: openbox did not come up:" >&2
  cat "$WORK/openbox.log" >&2
  exit 1
fi

"$@"
status=$?
exit $status

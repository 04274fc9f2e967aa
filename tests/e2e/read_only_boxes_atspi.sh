#!/usr/bin/env bash
# IN_CMD and Edit1 through AT-SPI: the real window in an X server with Qt's accessibility bridge
# on, read as a screen reader does. Usage: read_only_boxes_atspi.sh TRELVIK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1
source "$here/x_session.sh"
need_tools Xvfb dbus-run-session dbus-send
need_pyatspi
in_private_dbus_session "$0" "$@"

start_xvfb
export XDG_CONFIG_HOME="$work/config"

# Qt's bridge waits for the accessibility bus rather than starting it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >"$work/app.out" 2>&1 &
pids+=($!)

# The script waits, with a deadline, for the window and its boxes to appear.
if /usr/bin/python3 "$here/read_only_boxes_atspi.py"; then
    echo "1 passed, 0 failed"
else
    cat "$work/app.out"
    echo "0 passed, 1 failed"
    exit 1
fi

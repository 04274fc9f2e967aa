#!/usr/bin/env bash
# IN_CMD and Edit1 through AT-SPI: the real window in an X server with Qt's accessibility bridge
# on, read as a screen reader does. Usage: read_only_boxes_atspi.sh TRELVIK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1
for tool in Xvfb dbus-run-session dbus-send; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (./test installs it)"
        exit 77
    fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: python3-pyatspi is not installed (./test installs it)"
    exit 77
fi
# The accessibility bus is found through the session bus, so everything runs inside one. The
# bus keeps its socket in XDG_RUNTIME_DIR, else in ~/.cache where any other run at the same
# time would find it and remove it: a folder of this run's own, set before the bus starts.
if [ -z "${TRELVIK_IN_DBUS_SESSION:-}" ]; then
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    status=0
    TRELVIK_IN_DBUS_SESSION=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$0" "$@" ||
        status=$?
    rm -rf "$runtime"
    exit $status
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start"
    exit 1
fi
export DISPLAY=":$(cat "$work/display")"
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

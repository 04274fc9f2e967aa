#!/usr/bin/env bash
# The transcript through AT-SPI: download from the simulator in a real X window with Qt's
# accessibility bridge on, save the transcript, and read it back as a screen reader does.
# Usage: transcript_atspi.sh TRELVIK SIMULATOR [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1 sim=$2 shot=${3:-}
for tool in Xvfb xdotool dbus-run-session dbus-send; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (./test installs it)"
        exit 77
    fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: python3-pyatspi is not installed (./test installs it)"
    exit 77
fi
# The accessibility bus is found through the session bus, so everything runs inside one.
if [ -z "${TRELVIK_IN_DBUS_SESSION:-}" ]; then
    TRELVIK_IN_DBUS_SESSION=1 exec dbus-run-session -- "$0" "$@"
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
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$sim" --link "$XDG_CONFIG_HOME/trelvik/ports/COM1" --generate 300 --full-speed \
    --log "$work/exchange.log" >"$work/sim.out" &
pids+=($!)
for _ in $(seq 100); do grep -q '^READY ' "$work/sim.out" 2>/dev/null && break; sleep 0.05; done

# Qt's bridge waits for the accessibility bus rather than starting it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null

# Regional start and end lines in Japanese hold UTF-8 characters.
LC_ALL=${TRELVIK_LOCALE:-ja_JP.UTF-8} QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" \
    >"$work/app.out" 2>&1 &
pids+=($!)
win=$(timeout 20 xdotool search --sync --name '^Trelvik V1.02$' | head -n 1)

click() {  # x y, in the window's client area
    xdotool mousemove --window "$win" "$1" "$2" click 1
    sleep 0.3
}

click 472 56   # Open
click 472 292  # Start
# The download has ended when the simulator has logged no frame for a second.
last=-1
for _ in $(seq 300); do
    size=$(stat -c %s "$work/exchange.log" 2>/dev/null || echo 0)
    [ "$size" -gt 0 ] && [ "$size" = "$last" ] && break
    last=$size
    sleep 1
done
[ -n "$shot" ] && import -window root "$shot" 2>/dev/null || true

click 472 96   # Save
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'Save' | head -n 1)
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 5 "$work/saved.TXT"
xdotool key Return
for _ in $(seq 50); do [ -s "$work/saved.TXT" ] && break; sleep 0.1; done

if /usr/bin/python3 "$here/transcript_atspi.py" "$work/saved.TXT"; then
    echo "1 passed, 0 failed"
else
    cat "$work/app.out"
    echo "0 passed, 1 failed"
    exit 1
fi

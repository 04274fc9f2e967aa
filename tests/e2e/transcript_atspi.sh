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

fail() {
    echo "$*"
    for f in "$work"/*.out; do [ -f "$f" ] && { echo "== $f"; cat "$f"; }; done
    echo "0 passed, 1 failed"
    exit 1
}

# until_true SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false after SECONDS.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
until_true 10 test -s "$work/display" || fail "Xvfb gave no display number"
export DISPLAY=":$(cat "$work/display")"
export XDG_CONFIG_HOME="$work/config"

"$sim" --link "$XDG_CONFIG_HOME/trelvik/ports/COM1" --generate 300 --full-speed \
    --log "$work/exchange.log" >"$work/sim.out" &
pids+=($!)
until_true 10 grep -q '^READY ' "$work/sim.out" || fail "the simulator never said READY"

# Qt's bridge waits for the accessibility bus rather than starting it; the answer comes once
# the bus is up.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null || fail "no accessibility bus"

# Regional start and end lines in Japanese hold UTF-8 characters.
LC_ALL=${TRELVIK_LOCALE:-ja_JP.UTF-8} QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" \
    >"$work/app.out" 2>&1 &
pids+=($!)
# Clicks go to the window only once it is mapped.
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Trelvik V1.02$' | head -n 1) || true
[ -n "$win" ] || fail "the main window did not appear"

click() {  # x y, in the window's client area; X delivers the clicks in order
    xdotool mousemove --window "$win" "$1" "$2" click 1
}
dialog_open() { xdotool search --onlyvisible --name 'Save' >/dev/null 2>&1; }
dialog_closed() { ! dialog_open; }

click 472 56   # Open
click 472 292  # Start
# The download has ended when the transcript shows its end line.
/usr/bin/python3 "$here/transcript_atspi.py" --wait-end 60 || fail "the download did not end"
[ -n "$shot" ] && import -window root "$shot" 2>/dev/null || true

click 472 96   # Save
until_true 20 dialog_open || fail "the save dialog did not open"
dialog=$(xdotool search --onlyvisible --name 'Save' | head -n 1)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "$work/saved.TXT"
xdotool key Return
until_true 10 dialog_closed || fail "the save dialog did not close"
# The handler writes the file after the dialog has returned.
until_true 10 test -f "$work/saved.TXT" || fail "Save wrote no file"

if /usr/bin/python3 "$here/transcript_atspi.py" "$work/saved.TXT"; then
    echo "1 passed, 0 failed"
else
    fail "the transcript read through AT-SPI is not what Save wrote"
fi

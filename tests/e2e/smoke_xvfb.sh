#!/usr/bin/env bash
# Smoke test of the real binary in a real X window: tick "SaveToFile", name the capture file,
# click "Open" and "Start" with xdotool, and check the capture file against the simulator's.
# Usage: smoke_xvfb.sh TRELVIK SIMULATOR [SCREENSHOT.png]
set -euo pipefail
app=$1 sim=$2 shot=${3:-}
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (./test installs it)"
        exit 77
    fi
done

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
    --expect-capture "$work/expected.TXT" >"$work/sim.out" &
pids+=($!)
for _ in $(seq 100); do grep -q '^READY ' "$work/sim.out" 2>/dev/null && break; sleep 0.05; done

"$app" >"$work/app.out" 2>&1 &
pids+=($!)
win=$(timeout 20 xdotool search --sync --name '^Trelvik V1.02$' | head -n 1)

click() {  # x y, in the window's client area
    xdotool mousemove --window "$win" "$1" "$2" click 1
    sleep 0.3
}

click 410 373  # SaveToFile
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'Save' | head -n 1)
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 5 "$work/capture"
xdotool key Return
sleep 0.5
click 472 56   # Open
click 472 292  # Start

for _ in $(seq 200); do
    if [ -f "$work/capture.TXT" ] && cmp -s "$work/capture.TXT" "$work/expected.TXT"; then
        break
    fi
    sleep 0.1
done
[ -n "$shot" ] && import -window root "$shot" 2>/dev/null || true

if cmp -s "$work/capture.TXT" "$work/expected.TXT"; then
    echo "capture file matches the simulator's records ($(stat -c %s "$work/capture.TXT") bytes)"
    echo "1 passed, 0 failed"
else
    echo "capture file differs from the simulator's records"
    ls -la "$work"
    cat "$work/app.out"
    echo "0 passed, 1 failed"
    exit 1
fi

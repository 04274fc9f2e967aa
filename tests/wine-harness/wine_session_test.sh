#!/usr/bin/env bash
# wine_session_test.sh: cmake/wine-session starts its session again when a step of the start
# fails (Xvfb ending or giving no display, the first program failing), three attempts at
# most, and says so; a session that starts leaves none of the machine's COM ports mapped.
# Xvfb, wine64 and wineserver are stand-ins on PATH that fail on the starts they are told to,
# counted in marker files, so each case runs the same every time and needs no Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
session=$(cd "$here/../../cmake" && pwd)/wine-session

work=$(mktemp -d)
fakes=$work/bin
mkdir -p "$fakes"
cleanup() {
    [ -f "$work/prefix.xvfb-pid" ] && kill "$(cat "$work/prefix.xvfb-pid")" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export FAKE_DIR=$work PATH="$fakes:$PATH"

# starts NAME: counts one more start of NAME and prints the count.
cat >"$fakes/fake-count" <<'SH'
#!/usr/bin/env bash
printf . >>"$FAKE_DIR/$1.starts"
wc -c <"$FAKE_DIR/$1.starts"
SH
# Xvfb: its first $XVFB_DYING starts end at once; then it gives display 99 and stays up.
cat >"$fakes/Xvfb" <<'SH'
#!/usr/bin/env bash
[ "$(fake-count xvfb)" -le "${XVFB_DYING:-0}" ] && exit 1
echo 99 >&3
exec 3>&-
exec sleep 600
SH
# wine64: creates the prefix, maps a COM port per serial device of the machine as Wine does,
# and lets its first $WINE_FAILING programs write a line and fail.
cat >"$fakes/wine64" <<'SH'
#!/usr/bin/env bash
mkdir -p "$WINEPREFIX/dosdevices"
if [ "$1" = wineboot ]; then
    touch "$WINEPREFIX/system.reg"
    exit 0
fi
if [ "$(fake-count wine)" -le "${WINE_FAILING:-0}" ]; then
    echo "wine: a made-up failure"
    exit 1
fi
n=1
for device in /dev/ttyS[0-9]* /dev/ttyUSB[0-9]* /dev/ttyACM[0-9]*; do
    [ -e "$device" ] || continue
    ln -sf "$device" "$WINEPREFIX/dosdevices/com$n"
    n=$((n + 1))
done
SH
printf '#!/bin/sh\nexit 0\n' >"$fakes/wineserver"
chmod +x "$fakes"/*

failures=0
fail() {
    echo "FAILED: $case: $*"
    failures=$((failures + 1))
}

# start CASE [ENV=VALUE...]: starts a session in a fresh prefix; leaves status, err, again.
start() {
    case=$1
    shift
    rm -rf "$work/prefix" "$work"/*.starts
    status=0
    env "$@" "$session" start "$work/prefix" >"$work/out" 2>"$work/err" || status=$?
    again=$(grep -c '^wine-session: starting it again (attempt [0-9] of 3)$' "$work/err" || true)
    echo "$case: status $status, started again $again times"
    sed 's/^/  stderr: /' "$work/err"
}

stop_session() {
    local xvfb
    xvfb=$(cat "$work/prefix.xvfb-pid" 2>/dev/null || true)
    "$session" stop "$work/prefix"
    [ ! -f "$work/prefix.display" ] || fail "the display file outlived the session"
    # It was sent its signal; give it a moment to go.
    local deadline=$((SECONDS + 10))
    while [ -n "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null; do
        if [ $SECONDS -ge $deadline ]; then
            fail "Xvfb $xvfb outlived the session"
            break
        fi
        sleep 0.05
    done
}

start "a clean start"
[ "$status" -eq 0 ] && [ "$again" -eq 0 ] || fail "status $status, $again restarts"
[ "$(cat "$work/prefix.display" 2>/dev/null)" = :99 ] || fail "no display :99"
mapped=$(find "$work/prefix/dosdevices" -maxdepth 1 -name 'com*' | wc -l)
[ "$mapped" -eq 0 ] || fail "$mapped of the machine's COM ports still mapped"
stop_session

start "Xvfb ends on its first start" XVFB_DYING=1
[ "$status" -eq 0 ] && [ "$again" -eq 1 ] || fail "status $status, $again restarts"
grep -q '^wine-session: Xvfb ended before it gave a display number$' "$work/err" ||
    fail "no line saying why"
[ "$(cat "$work/xvfb.starts" | wc -c)" -eq 2 ] || fail "Xvfb not started twice"
[ "$(cat "$work/prefix.display" 2>/dev/null)" = :99 ] || fail "no display :99"
stop_session

start "the first program fails on the first two starts" WINE_FAILING=2
[ "$status" -eq 0 ] && [ "$again" -eq 2 ] || fail "status $status, $again restarts"
grep -q '^wine-session: the first program of the session did not run$' "$work/err" ||
    fail "no line saying why"
stop_session

start "Xvfb ends every time" XVFB_DYING=9
[ "$status" -eq 1 ] && [ "$again" -eq 2 ] || fail "status $status, $again restarts"
grep -q '^wine-session: giving up after 3 attempts$' "$work/err" || fail "no line giving up"
[ "$(cat "$work/xvfb.starts" | wc -c)" -eq 3 ] || fail "Xvfb not started three times"
[ ! -f "$work/prefix.display" ] || fail "a display file left behind"
[ ! -f "$work/prefix.xvfb-pid" ] || fail "an Xvfb pid file left behind"

[ "$failures" -eq 0 ] || exit 1
echo "all cases passed"

# Sourced by the scripts that drive the real program in an X server of their own: the tool
# checks, a work folder cleaned up with every process started, deadline polls, and Xvfb.
# Every wait polls for what it waits for, with a deadline, and a missed deadline fails.

# need_tools TOOL...: skips the test (77) when a tool is missing.
need_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (./test installs it)"
            exit 77
        fi
    done
}

need_pyatspi() {
    if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        echo "SKIPPED: python3-pyatspi is not installed (./test installs it)"
        exit 77
    fi
}

# in_private_dbus_session SCRIPT ARGS...: runs the script again inside a session bus, through
# which the accessibility bus is found. The bus keeps its socket in XDG_RUNTIME_DIR, else in
# ~/.cache where any other run at the same time would find it and remove it: a folder of this
# run's own, set before the bus starts. Returns only inside the session.
in_private_dbus_session() {
    [ -n "${TRELVIK_IN_DBUS_SESSION:-}" ] && return 0
    local runtime status=0
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    TRELVIK_IN_DBUS_SESSION=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$@" || status=$?
    rm -rf "$runtime"
    exit $status
}

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# show_screen: what a failing wait left on the screen: each visible window's name and size,
# and a screenshot beside the test's output (the work folder goes with the test).
show_screen() {
    [ -n "${DISPLAY:-}" ] || return 0
    echo "== visible windows"
    local w
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xdotool getwindowgeometry "$w" 2>/dev/null |
            sed -n 's/ *Geometry: //p')"
    done
    local shot
    shot="$PWD/$(basename "$0" .sh)-failure.png"
    import -window root "$shot" 2>/dev/null && echo "== screenshot: $shot"
    return 0
}

fail() {
    echo "$*"
    show_screen
    for f in "$work"/*.out; do [ -f "$f" ] && { echo "== $f"; cat "$f"; }; done
    echo "0 passed, 1 failed"
    exit 1
}

# until_true SECONDS COMMAND...: runs COMMAND every 20 ms until it succeeds; false after SECONDS.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

# start_xvfb: a private X server, made the DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    pids+=($!)
    until_true 10 test -s "$work/display" || fail "Xvfb gave no display number"
    export DISPLAY=":$(cat "$work/display")"
}

#!/usr/bin/env bash
# A paced download that the field disturbs, checked byte for byte against the simulator's
# records. The simulator sends at 38,400 baud; the program runs as a process of its own.
#   window: the window in Xvfb, stopped (kill -STOP) for 150 ms every 4 blocks, mid-reply;
#   cli:    trelvik-cli, stopped the same way;
#   busy:   trelvik-cli beside two busy loops per core.
# The simulator runs at a real-time priority where the system allows it, so that the line
# keeps its pace on a busy machine: a real pause of the line would split a reply, rightly.
# Every wait polls for what it waits for, with a deadline, and a missed deadline fails; a
# download that stalls for 10 s fails at once.
# Usage: paused_download.sh window|cli|busy PROGRAM SIMULATOR
set -euo pipefail
mode=$1 app=$2 sim=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"

fixes=520  # 37 blocks of 2,000 bytes (a GGA and an RMC a fix), half a second each on the line
[ "$mode" = busy ] && fixes=1500  # 107 blocks: a busy host shows itself over time
pause=0.15
pause_every=4

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/trelvik/ports"

sim_prefix=()
chrt -f 10 true 2>/dev/null && sim_prefix=(chrt -f 10)
[ ${#sim_prefix[@]} -gt 0 ] || echo "no real-time priority here: the simulator runs as usual"
if [ "$mode" = busy ]; then
    for _ in $(seq $((2 * $(nproc)))); do
        (while :; do :; done) &
        pids+=($!)
    done
fi

"${sim_prefix[@]}" "$sim" --link "$XDG_CONFIG_HOME/trelvik/ports/COM1" --generate $fixes \
    --expect-capture "$work/expected.TXT" --log "$work/exchange.log" >"$work/sim.out" &
pids+=($!)
until_true 10 grep -q '^READY ' "$work/sim.out" || fail "the simulator never said READY"

# True while the process lives and has not ended (a zombie has).
running() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    [ -n "$state" ] && [ "$state" != Z ]
}
# The simulator's slowest reply against the time the line needs for it, 10 bits a byte at
# 38,400 baud: what a failure must be read beside.
line_pace() {
    awk '$3 == "SIM" { n = 0; for (i = 4; i <= NF && $i ~ /^[0-9A-Fa-f][0-9A-Fa-f]$/; i++) n++
        took = ($2 - $1) / 1000; need = n * 10000 / 38400
        if (!seen || took - need > worst) { worst = took - need; t = took; l = need; seen = 1 } }
        END { printf "the simulator'"'"'s slowest reply: %.1f ms from its first byte to its last, %.1f ms on the line\n",
              t, l }' "$work/exchange.log" 2>/dev/null || true
}
fail_paced() {
    line_pace
    fail "$@"
}
capture_complete() { cmp -s "$work/capture.TXT" "$work/expected.TXT" 2>/dev/null; }
requests() { grep -c ' HOST ' "$work/exchange.log" 2>/dev/null || true; }
asked() { [ "$(requests)" -gt 0 ]; }

case $mode in
window)
    need_tools Xvfb xdotool
    start_xvfb
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    "$app" >"$work/app.out" 2>&1 &
    program=$!
    pids+=($program)
    win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Trelvik V1.02$' | head -n 1) ||
        true
    [ -n "$win" ] || fail "the main window did not appear"
    click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
    dialog_open() { xdotool search --onlyvisible --name 'Save' >/dev/null 2>&1; }
    dialog_closed() { ! dialog_open; }
    click 410 373 # SaveToFile
    until_true 20 dialog_open || fail "the save dialog did not open"
    dialog=$(xdotool search --onlyvisible --name 'Save' | head -n 1)
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 5 "$work/capture"
    xdotool key Return
    until_true 60 dialog_closed || fail "the save dialog did not close within 60 s"
    until_true 10 test -f "$work/capture.TXT" || fail "confirming the dialog created no capture"
    click 472 56  # Open
    click 472 292 # Start
    finished() { capture_complete; }
    ;;
cli | busy)
    "$app" download --port COM1 --capture "$work/capture.TXT" >"$work/transcript.txt" 2>"$work/err.out" &
    program=$!
    pids+=($program)
    status=
    finished() {
        [ -z "$status" ] || return 0
        running "$program" && return 1
        status=0
        wait "$program" || status=$?
    }
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac

until_true 10 asked || fail "the simulator received no request"

stops=0 next=$pause_every seen=0 last_change=$SECONDS
until finished; do
    now=$(requests)
    if [ "$now" != "$seen" ]; then
        seen=$now last_change=$SECONDS
    fi
    [ $((SECONDS - last_change)) -lt 10 ] ||
        fail_paced "the download stalled at request $seen after $stops stops"
    if [ "$mode" != busy ] && [ "$now" -ge "$next" ]; then
        # Not a wait for an effect: it places the stop 0.1 s into the reply that the request
        # just asked for, a fifth of the way through its half second on the line.
        sleep 0.1
        kill -STOP "$program" 2>/dev/null || true
        sleep $pause
        kill -CONT "$program" 2>/dev/null || true
        stops=$((stops + 1)) next=$((now + pause_every))
    fi
    sleep 0.02
done

blocks=$(($(requests) - 1))
[ "$mode" = window ] || [ "$status" = 0 ] ||
    fail_paced "trelvik-cli ended with $status after $blocks blocks and $stops stops"
capture_complete || fail_paced "the capture differs from the simulator's records ($stops stops)"
[ "$blocks" -ge 30 ] || fail "only $blocks blocks: too short to show anything"
[ "$mode" = busy ] || [ "$stops" -ge 5 ] || fail "stopped only $stops times"
echo "$blocks blocks, $(stat -c %s "$work/capture.TXT") bytes as the simulator's records," \
    "$stops stops of $pause s"
line_pace
echo "1 passed, 0 failed"

#!/usr/bin/env bash
# win32-bench.sh [BUILD] [BLOCKS]: the Windows download benchmark. In a Wine session of its
# own (BUILD/wine-bench), the simulated logger at full speed on a pty mapped as COM21; for
# each record shape, the minimal overlapped client and then the real window ("Display"
# ticked) download the same BLOCKS blocks (default 1,000), back to back. Prints the table of
# bench_report.py; the exit status is 1 when a target is missed or a figure is missing.
# Run it niced on a shared machine: nice -n 19 bench/win32/win32-bench.sh build-win64
# With TRELVIK_BENCH_KEEP=FOLDER, the logs and outputs are kept there.
# With TRELVIK_BENCH_PLAIN=1, the window also runs with "Display" unticked.
# With TRELVIK_BENCH_SHAPES="wide ...", only those record shapes run (today wide line).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-win64}" && pwd)
blocks=${2:-1000}
exe=$build/bench/win32/trelvik_win32_bench.exe
sim=$build/tests/app-win32/native-logger-sim/logger-sim/trelvik-logger-sim
prefix=$build/wine-bench
port=COM21
for f in "$exe" "$sim"; do
    [ -x "$f" ] || { echo "win32-bench: $f is missing; build $build first" >&2; exit 1; }
done

work=${TRELVIK_BENCH_KEEP:-$(mktemp -d)}
mkdir -p "$work"
sim_pid=""
stop_sim() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=""
    fi
}
cleanup() {
    stop_sim
    "$root/cmake/wine-session" stop "$prefix" || true
    [ -n "${TRELVIK_BENCH_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
"$root/cmake/wine-session" start "$prefix" >&2

# CLOCK_MONOTONIC (the simulator's log) less CLOCK_MONOTONIC_RAW (Wine's performance
# counter), in microseconds.
clock_offset() {
    python3 -c 'import time
print((time.clock_gettime_ns(time.CLOCK_MONOTONIC) - time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)) // 1000)'
}

# The session's wineserver and Xvfb, whose CPU time the hand-offs and the drawing cost too.
server_pid=""
for p in $(pgrep -x wineserver || true) $(pgrep -x wineserver64 || true); do
    # A process may end between the listing and the reading.
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$prefix"; then
        server_pid=$p
    fi
done
xvfb_pid=$(cat "$prefix.xvfb-pid" 2>/dev/null || true)
ticks_of() {  # user and system clock ticks of a process, 0 when there is none
    if [ -n "$1" ] && [ -r "/proc/$1/stat" ]; then
        awk '{print $14 + $15}' "/proc/$1/stat"
    else
        echo 0
    fi
}
tick_ms=$((1000 / $(getconf CLK_TCK)))

# Today's records (generated, about 55 characters, 36 to a block), and the two shapes of
# bench_records.py.
python3 "$here/bench_records.py" wide "$blocks" "$work/wide.txt"
python3 "$here/bench_records.py" line "$blocks" "$work/line.txt"
declare -A records=(
    [today]="--generate $((blocks * 36)) --records-shape csv"
    [wide]="--records $work/wide.txt"
    [line]="--records $work/line.txt"
)

run() {  # run SHAPE WHO ARGS...
    local shape=$1 who=$2
    shift 2
    local name=$shape-$who
    # shellcheck disable=SC2086
    "$sim" --link "$prefix/dosdevices/${port,,}" ${records[$shape]} --block-bytes 2000 \
        --full-speed --log "$work/$name.log" >"$work/$name.sim" 2>"$work/$name.sim-err" &
    sim_pid=$!
    for _ in $(seq 200); do
        grep -q '^READY ' "$work/$name.sim" 2>/dev/null && break
        sleep 0.05
    done
    echo "win32-bench: $shape, $who" >&2
    local server0 xvfb0
    server0=$(ticks_of "$server_pid")
    xvfb0=$(ticks_of "$xvfb_pid")
    {
        echo "clock_offset $(clock_offset)"
        "$root/cmake/wine-run" "$prefix" "$exe" "$@" || true
        echo "clock_offset $(clock_offset)"
        echo "server_ms $((($(ticks_of "$server_pid") - server0) * tick_ms))"
        echo "xvfb_ms $((($(ticks_of "$xvfb_pid") - xvfb0) * tick_ms))"
    } >"$work/$name.out" 2>"$work/$name.err"
    stop_sim
}

shapes=${TRELVIK_BENCH_SHAPES:-today wide line}
for shape in $shapes; do
    run "$shape" client client "$port"
    run "$shape" window window "$port"
    # TRELVIK_BENCH_PLAIN=1: the window once more with "Display" unticked, for the transcript's share.
    if [ -n "${TRELVIK_BENCH_PLAIN:-}" ]; then
        run "$shape" plain window "$port" --no-display
    fi
done
"$root/cmake/wine-run" "$prefix" "$exe" handoffs >"$work/handoffs.out" 2>&1 || true
# shellcheck disable=SC2086
python3 "$here/bench_report.py" "$work" $shapes

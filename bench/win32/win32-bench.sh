#!/usr/bin/env bash
# win32-bench.sh [BUILD] [BLOCKS]: the Windows download benchmark. In a Wine session of its
# own (BUILD/wine-bench), the simulated logger at full speed on a pty mapped as COM21; for
# each record shape, the minimal overlapped client and then the real window ("Display"
# ticked) download the same BLOCKS blocks (default 300), back to back. Prints the table of
# bench_report.py; the exit status is 1 when a target is missed or a figure is missing.
# Run it niced on a shared machine: nice -n 19 bench/win32/win32-bench.sh build-win64
# With TRELVIK_BENCH_KEEP=FOLDER, the logs and outputs are kept there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-win64}" && pwd)
blocks=${2:-300}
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

# The session's wineserver: the one working in this prefix's server folder.
server_dir=/tmp/.wine-$(id -u)/server-$(printf '%x' "$(stat -c %d "$prefix")")-$(printf '%x' "$(stat -c %i "$prefix")")
server_pid=""
for p in $(pgrep -x wineserver || true); do
    [ "$(readlink "/proc/$p/cwd" 2>/dev/null)" = "$server_dir" ] && server_pid=$p
done
server_ticks() {
    [ -n "$server_pid" ] && awk '{print $14 + $15}' "/proc/$server_pid/stat" || echo 0
}

# Today's records (generated, about 55 characters, 36 to a block), and the two shapes of
# bench_records.py.
python3 "$here/bench_records.py" wide "$blocks" "$work/wide.txt"
python3 "$here/bench_records.py" line "$blocks" "$work/line.txt"
declare -A records=(
    [today]="--generate $((blocks * 36))"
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
    local ticks0
    ticks0=$(server_ticks)
    {
        echo "clock_offset $(clock_offset)"
        "$root/cmake/wine-run" "$prefix" "$exe" "$@" || true
        echo "clock_offset $(clock_offset)"
        echo "server_ms $((($(server_ticks) - ticks0) * 1000 / $(getconf CLK_TCK)))"
    } >"$work/$name.out" 2>"$work/$name.err"
    stop_sim
}

for shape in today wide line; do
    run "$shape" client client "$port"
    run "$shape" window window "$port"
done
"$root/cmake/wine-run" "$prefix" "$exe" handoffs >"$work/handoffs.out" 2>&1 || true
python3 "$here/bench_report.py" "$work" today wide line

#!/usr/bin/env bash
# with-logger-sim.sh SIMULATOR PORT PREFIX COMMAND...: runs COMMAND (a Windows test program
# under Wine) with the simulated logger linked as PORT (COMn) of the Wine prefix PREFIX. Tells
# the program the port, the number of records and where the simulator wrote the capture
# file that a complete download must produce.
set -euo pipefail
sim=$1 port=$2 prefix=$3
shift 3
fixes=60
records=$((fixes * 2))  # a GGA and an RMC sentence a fix

# Listing the test cases needs no logger.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac

work=$(mktemp -d)
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$prefix/dosdevices"
# At full speed each reply goes out in one write. Paced in small pieces, a simulator that a
# busy machine holds back for 50 ms leaves a gap inside a reply, and a split reply ends a
# download by design: the test would then fail on the machine's load, not on the program.
"$sim" --link "$prefix/dosdevices/${port,,}" --generate "$fixes" --block-bytes 600 --full-speed \
    --expect-capture "$work/expected.TXT" --log "$work/exchange.log" >"$work/sim.out" \
    2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 200); do
    grep -q '^READY ' "$work/sim.out" 2>/dev/null && break
    sleep 0.05
done
if ! grep -q '^READY ' "$work/sim.out"; then
    echo "with-logger-sim: the simulated logger did not start" >&2
    cat "$work/sim.err" >&2
    exit 1
fi

# Wine's Z: drive is the Linux root.
export TRELVIK_SIM_PORT=$port TRELVIK_SIM_RECORDS=$records
export TRELVIK_SIM_EXPECTED="Z:${work//\//\\}\\expected.TXT"
status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "with-logger-sim: the simulator's last exchanges:" >&2
    tail -n 12 "$work/exchange.log" >&2 2>/dev/null || true
    cat "$work/sim.err" >&2
fi
exit $status

#!/usr/bin/env bash
# cli_wine_test.sh PREFIX SIMULATOR TRELVIK-CLI.EXE: the Windows terminal shell downloads
# from the simulated logger on a pty mapped as a COM port, into the same capture file.
set -euo pipefail
prefix=$1
sim=$2
cli=$3
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$(cd "$here/../../../cmake" && pwd)/wine-run

work=$(mktemp -d)
sim_pid=
link=
cleanup() {
    [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
    [ -z "$sim_pid" ] || wait "$sim_pid" 2>/dev/null || true
    [ -z "$link" ] || rm -f "$link"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A port of our own: pty_peer.py takes 40 to 249, tests that name a port stay below 40.
mkdir -p "$prefix/dosdevices"
for n in $(seq 250 255); do
    if ln -s "$work/unclaimed" "$prefix/dosdevices/com$n" 2>/dev/null; then
        link=$prefix/dosdevices/com$n
        break
    fi
done
[ -n "$link" ] || fail "no free COM port in $prefix"
port=COM$n

start_sim() {
    : >"$work/sim.out"
    "$sim" --link "$link" --full-speed --expect-capture "$work/expected.TXT" "$@" \
        >"$work/sim.out" 2>"$work/sim.err" &
    sim_pid=$!
    for _ in $(seq 400); do
        grep -q '^READY ' "$work/sim.out" && return 0
        kill -0 "$sim_pid" 2>/dev/null || break
        sleep 0.05
    done
    fail "the simulator did not start: $(cat "$work/sim.err")"
}
stop_sim() {
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
}
run_cli() {
    status=0
    (cd "$work" && "$wine_run" "$prefix" "$cli" "$@" >"$work/out.txt" 2>"$work/err.txt") ||
        status=$?
}

start_sim --generate 150 --block-bytes 600  # a GGA and an RMC record each
# A file already there is replaced whole once the download ends.
head -c 50000 /dev/zero >"$work/track.TXT"
run_cli download --port "$port" --capture track --output saved.txt
[ "$status" -eq 0 ] || fail "download exited $status: $(cat "$work/err.txt")"
[ -s "$work/expected.TXT" ] || fail "the simulator wrote no expected capture"
cmp "$work/track.TXT" "$work/expected.TXT" || fail "the capture file is not the expected one"
[ ! -e "$work/track.partial.TXT" ] || fail "the file written beside was left"
[ ! -s "$work/err.txt" ] || fail "standard error is not a console, yet: $(cat "$work/err.txt")"
# The saved transcript: the start line, the capture's bytes, the end line, CR LF.
head -c 9 "$work/saved.txt" | grep -qx 'Start\.\.\. ' || fail "no start line"
first=$(head -n 1 "$work/saved.txt" | wc -c)
size=$(stat -c %s "$work/expected.TXT")
tail -c +$((first + 1)) "$work/saved.txt" | head -c "$size" | cmp - "$work/expected.TXT" ||
    fail "the transcript does not hold the capture's bytes after its start line"
tail -c +$((first + size + 1)) "$work/saved.txt" | head -c 7 | grep -qx 'End\.\.\. ' ||
    fail "no end line"
[ "$(tail -c 4 "$work/saved.txt" | od -An -tx1 | tr -d ' \n')" = 0d0a0d0a ] ||
    fail "the transcript does not end as Save writes it"

run_cli sum --port "$port"
[ "$status" -eq 0 ] && [ "$(cat "$work/out.txt")" = 300 ] ||
    fail "sum gave $status: $(cat "$work/out.txt") $(cat "$work/err.txt")"

# Names outside the ANSI code page reach the files whole, and a lower-case port name works.
run_cli download --port "com${port#COM}" --capture 'ślad' --output 'zapis-ślad.txt'
[ "$status" -eq 0 ] || fail "download to ślad exited $status: $(cat "$work/err.txt")"
cmp "$work/ślad.TXT" "$work/expected.TXT" || fail "ślad.TXT is not the expected capture"
[ -s "$work/zapis-ślad.txt" ] || fail "no transcript in zapis-ślad.txt"
[ ! -e "$work/slad.TXT" ] || fail "the name was narrowed to slad.TXT"

# Wine's QueryDosDevice knows the ports of its own registry, not one mapped in dosdevices
# alone, so only the listing's shape is checked here.
run_cli ports
[ "$status" -eq 0 ] || fail "ports exited $status"
[ "$(grep -c '^COM[0-9]* *\(present\|absent\) *\\\\\.\\COM[0-9]*' "$work/out.txt")" -eq 32 ] ||
    fail "ports does not list COM1 to COM32: $(cat "$work/out.txt")"
grep -q '^COM ports the system reports:' "$work/out.txt" || fail "no list of reported ports"
stop_sim

# With nothing behind the port, the component's text and the port's device.
rm -f "$link"
ln -s "$work/unclaimed" "$link"
run_cli sum --port "$port"
[ "$status" -eq 3 ] || fail "a port with no device gave $status"
grep -qF "trelvik-cli: cannot open $port (\\\\.\\$port): Error opening serial port." \
    "$work/err.txt" || fail "unexpected error text: $(cat "$work/err.txt")"

start_sim --silent-on 1 --silent-on 2
run_cli sum --port "$port"
[ "$status" -eq 4 ] || fail "a silent logger gave $status"
grep -qF "Error!" "$work/err.txt" || fail "no Error!: $(cat "$work/err.txt")"

# A failed download leaves the files that were there as they were.
stop_sim
start_sim --silent-on 1 --silent-on 2
cp "$work/track.TXT" "$work/track.before"
cp "$work/saved.txt" "$work/saved.before"
run_cli download --port "$port" --capture track.TXT --output saved.txt
[ "$status" -eq 4 ] || fail "a download from a silent logger gave $status"
cmp "$work/track.TXT" "$work/track.before" || fail "a failed download changed the capture file"
cmp "$work/saved.txt" "$work/saved.before" || fail "a failed download changed the output file"
grep -qF "stay as they were" "$work/err.txt" || fail "unexpected error text: $(cat "$work/err.txt")"
echo "trelvik-cli.exe: download, sum, ports, a missing port, a silent logger, names outside the" \
    "ANSI code page and existing files as on Linux"

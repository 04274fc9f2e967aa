#!/usr/bin/env bash
# wine_run_test.sh PREFIX FIXTURE: cmake/wine-run runs a program again when it ended with an
# error before writing anything (Wine's own complaints aside) or listed no test, three
# attempts at most, and says so; a program that wrote something, to standard output or
# error, and then failed fails at once. Each case checks the status, the lines wine-run wrote
# and the starts that the fixture counted itself.
set -euo pipefail
prefix=$1 fixture=$2
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$(cd "$here/../../cmake" && pwd)/wine-run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() {
    echo "FAILED: $case: $*"
    failures=$((failures + 1))
}

# run CASE [ENV=VALUE...] -- ARGS...: runs the fixture through wine-run with a fresh marker;
# leaves status, out, err, reruns and starts.
run() {
    case=$1
    shift
    local env=()
    while [ "$1" != -- ]; do
        env+=("$1")
        shift
    done
    shift
    rm -f marker
    status=0
    env "${env[@]}" "$wine_run" "$prefix" "$fixture" "$@" >out 2>err || status=$?
    reruns=$(grep -c '^wine-run: .*; running it again (attempt [0-9] of [0-9])$' err || true)
    starts=$(if [ -f marker ]; then wc -c <marker; else echo gone; fi)
    echo "$case: status $status, $reruns reruns, marker: $starts"
    sed 's/^/  stderr: /' err
}

expect() {  # expect STATUS RERUNS STARTS
    [ "$status" -eq "$1" ] || fail "status $status, expected $1"
    [ "$reruns" -eq "$2" ] || fail "$reruns reruns logged, expected $2"
    [ "$starts" = "$3" ] || fail "marker holds $starts starts, expected $3"
}

run "dies on its first two starts, passes on the third" -- die-first marker 2
expect 0 2 gone
grep -qx 'startup_fixture: ran on start 3' out || fail "stdout: $(cat out)"
grep -q 'running it again (attempt 2 of 3)$' err || fail "no line for attempt 2"
grep -q 'running it again (attempt 3 of 3)$' err || fail "no line for attempt 3"

run "dies on every start: three attempts, then its status" -- die-first marker 5
expect 1 2 3
grep -q 'ended with status 1 before writing anything; giving up after 3 attempts$' err ||
    fail "no line giving up"

run "writes a line, then fails: one attempt" -- write-then-fail marker
expect 1 0 1
grep -qx 'startup_fixture: a line, then a failure' out || fail "stdout: $(cat out)"
grep -q 'giving up' err && fail "gave up on a program that had written"

run "Wine's loader complains on the first start: run again" -- wine-says-first marker 1
expect 0 1 gone
grep -qx 'startup_fixture: ran on start 2' out || fail "stdout: $(cat out)"
grep -qx 'wine: could not load kernel32.dll, status c0000135' err || fail "Wine's line was lost"

run "writes to standard error only, then fails: one attempt" -- complain-then-fail marker
expect 4 0 1
grep -qx 'startup_fixture: a complaint, then a failure' err || fail "stderr lost"
grep -q 'giving up' err && fail "gave up on a program that had written"

run "an empty test listing is run again" -- list-late marker 1 --gtest_list_tests
expect 0 1 gone
grep -qx '  ListedOnStart2' out || fail "stdout: $(cat out)"
grep -q 'listed no test; running it again (attempt 2 of 3)$' err || fail "no line for the listing"

run "an empty test listing every time fails" -- list-late marker 9 --gtest_list_tests
expect 1 2 3

run "a program that succeeds silently runs once" -- silent marker
expect 0 0 1

run "TRELVIK_WINE_ATTEMPTS=1 runs it once" TRELVIK_WINE_ATTEMPTS=1 -- die-first marker 1
expect 1 0 1

# start_waiting: starts the fixture through wine-run, waiting silently; leaves runner and
# program (the Windows program's own process) once it has started.
start_waiting() {
    rm -f marker
    "$wine_run" "$prefix" "$fixture" wait-silently marker >out 2>err &
    runner=$!
    local deadline=$((SECONDS + 60))
    until [ -s marker ] || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
    program=""
    until [ -n "$program" ] || [ $SECONDS -ge $deadline ]; do
        program=$(pgrep -P "$runner" -f startup_fixture || true)
        [ -n "$program" ] || sleep 0.05
    done
    [ -n "$program" ] || fail "the program under wine-run was not found"
}

# A program stopped from outside before its first line is not run again.
case="killed before its first line: one attempt"
start_waiting
# Wine maps the shared user data at 0x7ff00000 to 0x7fff0000; a heap placed at random in the
# gigabyte after the preloader would sometimes lie there. Unrandomised, it lies far below.
heap=$(sed -n 's/^\([0-9a-f]*\)-.*\[heap\]$/\1/p' "/proc/$program/maps" 2>/dev/null || true)
[ -n "$program" ] && kill -TERM $program
status=0
wait "$runner" || status=$?
reruns=$(grep -c 'running it again' err || true)
starts=$(wc -c <marker)
echo "$case: status $status, $reruns reruns, marker: $starts"
sed 's/^/  stderr: /' err
[ "$status" -ne 0 ] || fail "status 0"
expect "$status" 0 1

case="the heap begins in the same place every start, below the shared user data"
start_waiting
heap_again=$(sed -n 's/^\([0-9a-f]*\)-.*\[heap\]$/\1/p' "/proc/$program/maps" 2>/dev/null || true)
[ -n "$program" ] && kill -TERM $program
wait "$runner" || true
echo "$case: heap at 0x$heap, then 0x$heap_again"
if [ -z "$heap" ] || [ "$heap" != "$heap_again" ]; then
    fail "the heap began at 0x$heap, then at 0x$heap_again"
elif [ $((16#$heap)) -ge $((16#7fe00000)) ]; then
    fail "the heap begins at 0x$heap, too near 0x7ff00000"
fi

[ "$failures" -eq 0 ] || exit 1
echo "all cases passed"

#!/usr/bin/env bash
# wine_run_test.sh PREFIX FIXTURE: cmake/wine-run runs a program again when it ended with an
# error before writing anything (or listed no test), at most three times in all, and says so;
# a program that wrote something and then failed fails at once. Each case checks the status,
# the lines wine-run wrote and the starts that the fixture counted itself.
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

[ "$failures" -eq 0 ] || exit 1
echo "all cases passed"

#!/usr/bin/env bash
# The Windows zip as a user gets it, under Wine.
#   check_windows_zip.sh unpack BUILD FOLDER PROCESSOR: makes the zip of the build, checks what
#     it holds and that its programs are PROCESSOR's (i686 or x86_64), and unzips it into
#     FOLDER, replacing what was there.
#   check_windows_zip.sh cli PREFIX FOLDER VERSION: trelvik-cli.exe starts from FOLDER.
#   check_windows_zip.sh window PREFIX FOLDER: trelvik.exe starts from FOLDER, shows its window
#     and ends with status 0 when the window is closed.
# Every wait polls for what it waits for, with a deadline, and a missed deadline fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
step=$1

fail() {
    echo "FAILED: $*"
    exit 1
}

# until_true SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds or time runs out.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

case $step in
unpack)
    build=$2 folder=$3 processor=$4
    zip=$folder.zip
    rm -rf "$folder" "$zip"
    "$root/scripts/make-windows-zip" "$build" "$zip" || fail "the zip was not made"
    listing=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
    [ "$listing" = "COPYRIGHT.txt README.txt trelvik-cli.exe trelvik.exe " ] ||
        fail "the zip holds: $listing"
    unzip -q "$zip" -d "$folder" || fail "the zip does not unzip"
    case $processor in
    i686) kind='PE32 executable .*Intel 80386' ;;
    x86_64) kind='PE32\+ executable .*x86-64' ;;
    *) fail "unknown processor $processor" ;;
    esac
    for program in trelvik.exe trelvik-cli.exe; do
        shown=$(file -b "$folder/$program")
        grep -Eq "^$kind" <<<"$shown" || fail "$program of an $processor build: $shown"
    done
    # Notepad and the console show the texts only with CR LF line ends.
    for text in README.txt COPYRIGHT.txt; do
        lines=$(wc -l <"$folder/$text")
        crlf=$(grep -c $'\r$' "$folder/$text" || true)
        [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] ||
            fail "$text: $crlf of $lines lines end in CR LF"
    done
    ;;
cli)
    prefix=$2 folder=$3 version=$4
    [ -f "$folder/trelvik-cli.exe" ] || fail "no trelvik-cli.exe in $folder"
    help=$("$root/cmake/wine-run" "$prefix" "$folder/trelvik-cli.exe" --help) ||
        fail "trelvik-cli.exe --help ended with status $?"
    grep -q '^Usage: trelvik-cli' <<<"$help" || fail "trelvik-cli.exe --help printed: $help"
    shown=$("$root/cmake/wine-run" "$prefix" "$folder/trelvik-cli.exe" --version) ||
        fail "trelvik-cli.exe --version ended with status $?"
    [ "$shown" = "trelvik-cli $version" ] || fail "trelvik-cli.exe --version printed: $shown"
    ;;
window)
    prefix=$2 folder=$3
    [ -f "$folder/trelvik.exe" ] || fail "no trelvik.exe in $folder"
    [ -f "$prefix.display" ] || fail "no Wine session in $prefix"
    export DISPLAY
    DISPLAY=$(cat "$prefix.display")
    "$root/cmake/wine-run" "$prefix" "$folder/trelvik.exe" &
    runner=$!
    trap 'kill $(pgrep -P "$runner") "$runner" 2>/dev/null || true' EXIT

    # Other programs of the session show windows of the same title: this one is ours when its
    # process is the runner or the runner's child.
    our_window() {
        local window pid
        for window in $(xdotool search --onlyvisible --name '^Trelvik V1\.02$' 2>/dev/null); do
            pid=$(xdotool getwindowpid "$window" 2>/dev/null) || continue
            if [ "$pid" = "$runner" ] ||
                    [ "$(ps -o ppid= -p "$pid" | tr -d ' ')" = "$runner" ]; then
                echo "$window"
                return 0
            fi
        done
        return 1
    }
    ended() { ! kill -0 "$runner" 2>/dev/null; }
    window=""
    shown_or_ended() {
        window=$(our_window) || ended
    }
    until_true 60 shown_or_ended || fail "the window \"Trelvik V1.02\" did not appear in 60 s"
    [ -n "$window" ] || fail "trelvik.exe ended before it showed its window"

    # As the close box does it.
    "$here/close_x_window.py" "$window" || fail "the window could not be asked to close"
    until_true 60 ended || fail "trelvik.exe still runs 60 s after its window was closed"
    status=0
    wait "$runner" || status=$?
    trap - EXIT
    [ $status -eq 0 ] || fail "trelvik.exe ended with status $status"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
echo "1 passed, 0 failed"

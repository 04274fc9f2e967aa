#!/usr/bin/env bash
# A fast typist in the real save dialog: "SaveToFile" and "Save" in turn, each time a full path
# typed as fast as xdotool can and Enter at once, while the dialog still loads its folder. The
# folder is large, the dialog offers the name last confirmed, and each typed name is the start
# of names already there, so loading, the offered name and completion all had their chance to
# change it. Exactly the typed files may appear, each made by its own dialog.
# Usage: save_dialog_typist.sh TRELVIK [ROUNDS]
set -euo pipefail
app=$(realpath "$1") rounds=${2:-12}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
need_tools Xvfb xdotool

start_xvfb
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

files="$work/files"
mkdir -p "$files"
for k in $(seq 1000); do : >"$files/filler$k.TXT"; done

# Started in the folder, so the first dialog loads it too.
(cd "$files" && exec "$app") >"$work/app.out" 2>&1 &
pids+=($!)
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Trelvik V1.02$' | head -n 1) || true
[ -n "$win" ] || fail "the main window did not appear"

click() {  # x y, in the window's client area
    xdotool mousemove --window "$win" "$1" "$2" click 1
}
dialog_open() { xdotool search --onlyvisible --name 'Save' >/dev/null 2>&1; }
dialog_closed() { ! dialog_open; }

expected=()
ticked=0
for i in $(seq "$rounds"); do
    if [ $((i % 2)) = 1 ]; then
        [ "$ticked" = 0 ] || click 410 373  # untick SaveToFile: no dialog
        click 410 373                       # tick it: the dialog
        ticked=1
        typed="$files/capture$i" made="$files/capture$i.TXT"
    else
        click 472 96  # Save
        typed="$files/saved$i" made="$files/saved$i"
    fi
    : >"$typed.old"  # completion would offer these
    : >"${typed}0"
    expected+=("$(basename "$typed.old")" "$(basename "${typed}0")" "$(basename "$made")")
    until_true 20 dialog_open || fail "round $i: the save dialog did not open"
    dialog=$(xdotool search --onlyvisible --name 'Save' | head -n 1)
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 0 "$typed"
    xdotool key Return
    until_true 20 dialog_closed || fail "round $i: the dialog did not close after Enter"
    # The handler makes the file once the dialog has returned.
    until_true 10 test -e "$made" ||
        fail "round $i: typed $typed, no $made; made: $(ls "$files" | grep -v '^filler' | tr '\n' ' ')"
done

made=$(ls "$files" | grep -v '^filler' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
[ "$made" = "$want" ] || fail "files other than the typed ones: $(comm -3 <(echo "$made") <(echo "$want") | tr '\n' ' ')"
echo "$rounds dialogs, each confirmed the name typed into it"
echo "1 passed, 0 failed"

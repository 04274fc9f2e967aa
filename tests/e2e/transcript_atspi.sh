#!/usr/bin/env bash
# The transcript through AT-SPI: download from the simulator in a real X window with Qt's
# accessibility bridge on, save the transcript, and read it back as a screen reader does.
# Usage: transcript_atspi.sh TRELVIK SIMULATOR [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1 sim=$2 shot=${3:-}
source "$here/x_session.sh"
need_tools Xvfb xdotool dbus-run-session dbus-send
need_pyatspi
in_private_dbus_session "$0" "$@"

start_xvfb
export XDG_CONFIG_HOME="$work/config"

"$sim" --link "$XDG_CONFIG_HOME/trelvik/ports/COM1" --generate 300 --full-speed \
    --log "$work/exchange.log" >"$work/sim.out" &
pids+=($!)
until_true 10 grep -q '^READY ' "$work/sim.out" || fail "the simulator never said READY"

# Qt's bridge waits for the accessibility bus rather than starting it; the answer comes once
# the bus is up.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null || fail "no accessibility bus"

# Regional start and end lines in Japanese hold UTF-8 characters.
LC_ALL=${TRELVIK_LOCALE:-ja_JP.UTF-8} QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" \
    >"$work/app.out" 2>&1 &
pids+=($!)
# Clicks go to the window only once it is mapped.
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Trelvik V1.02$' | head -n 1) || true
[ -n "$win" ] || fail "the main window did not appear"

click() {  # x y, in the window's client area; X delivers the clicks in order
    xdotool mousemove --window "$win" "$1" "$2" click 1
}
dialog_open() { xdotool search --onlyvisible --name 'Save' >/dev/null 2>&1; }
dialog_closed() { ! dialog_open; }

click 472 56   # Open
click 472 292  # Start
# The download has ended when the transcript shows its end line.
/usr/bin/python3 "$here/transcript_atspi.py" --wait-end 60 || fail "the download did not end"
[ -n "$shot" ] && import -window root "$shot" 2>/dev/null || true

click 472 96   # Save
until_true 20 dialog_open || fail "the save dialog did not open"
dialog=$(xdotool search --onlyvisible --name 'Save' | head -n 1)
xdotool windowfocus --sync "$dialog"
# Keys go to the name box only once it has the focus, and Return only once it shows the name:
# a name that the dialog loses or replaces fails here, with what the box shows.
/usr/bin/python3 "$here/transcript_atspi.py" --focused-field 20 ||
    fail "the save dialog's name box never had the focus"
xdotool type --delay 5 "$work/saved.TXT"
/usr/bin/python3 "$here/transcript_atspi.py" --focused-field 20 "$work/saved.TXT" ||
    fail "the save dialog's name box does not show the typed name"
xdotool key Return
# A sanitizer build beside other tests can take seconds to take the Return and close.
until_true 60 dialog_closed || {
    /usr/bin/python3 "$here/transcript_atspi.py" --show-dialogs
    fail "the save dialog did not close within 60 s"
}
# The handler writes the file after the dialog has returned.
until_true 10 test -f "$work/saved.TXT" || fail "Save wrote no file"

if /usr/bin/python3 "$here/transcript_atspi.py" "$work/saved.TXT"; then
    echo "1 passed, 0 failed"
else
    fail "the transcript read through AT-SPI is not what Save wrote"
fi

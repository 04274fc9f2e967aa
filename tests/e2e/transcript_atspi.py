#!/usr/bin/python3
"""Reads the transcript through AT-SPI, as a screen reader would, and checks it against the file
that "Save" wrote: same text with the line ends as shown, at the transcript's place in the window.
With --wait-end, waits instead until the transcript shows a download's end line. With
--focused-field, waits until a one-line text field of a dialog has the keyboard focus and, given TEXT, until
it shows exactly TEXT; on a time-out it prints every one-line field and its text.
With --show-dialogs, prints every object of the program's other windows, for a failure's log.
Usage: transcript_atspi.py SAVED_FILE | --wait-end SECONDS | --focused-field SECONDS [TEXT] |
       --show-dialogs"""
import sys
import time

import pyatspi

TRANSCRIPT = (8, 8, 417, 345)  # left, top, width, height in the client area


def find_window():
    for _ in range(300):
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            for window in app:
                if window is not None and window.name == "Trelvik V1.02":
                    return window
        time.sleep(0.1)
    sys.exit("no accessible window named Trelvik V1.02")


def multi_line_text_boxes(window):
    return pyatspi.findAllDescendants(
        window, lambda a: a.getState().contains(pyatspi.STATE_MULTI_LINE))


def transcript_box(window):
    boxes = multi_line_text_boxes(window)
    if len(boxes) != 1:
        sys.exit(f"expected one multi-line text object, found {len(boxes)}")
    return boxes[0]


def wait_for_end_line(seconds):
    box = transcript_box(find_window())
    deadline = time.monotonic() + seconds
    while "\nEnd... " not in box.queryText().getText(0, -1):
        if time.monotonic() > deadline:
            sys.exit(f"no end line in the transcript after {seconds} s")
        time.sleep(0.1)


# The dialog's file list holds a row per file of its folder, and rows come and go while the
# folder loads: the name box is never inside such a view.
VIEWS = {pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}


def descendants(accessible, wanted):
    """The descendants for which wanted() holds. A child that vanishes while the dialog is being
    built (a None, or an object the bus no longer knows) is skipped: the caller polls again."""
    found = []
    try:
        children = list(accessible)
    except Exception:  # gone while being read
        return found
    for child in children:
        if child is None:
            continue
        try:
            if wanted(child):
                found.append(child)
            if child.getRole() not in VIEWS:
                found += descendants(child, wanted)
        except Exception:
            continue
    return found


def one_line_fields():
    fields = []
    for app in pyatspi.Registry.getDesktop(0):
        for window in app or []:
            if window is None or window.name == "Trelvik V1.02":
                continue  # the main window's boxes are read-only; the dialog's are wanted
            fields += [(window.name, field) for field in descendants(
                window, lambda a: a.getRole() == pyatspi.ROLE_TEXT
                and not a.getState().contains(pyatspi.STATE_MULTI_LINE))]
    return fields


def wait_for_focused_field(seconds, text):
    deadline = time.monotonic() + seconds
    while True:
        for _, field in one_line_fields():
            try:
                if field.getState().contains(pyatspi.STATE_FOCUSED) and (
                        text is None or field.queryText().getText(0, -1) == text):
                    return
            except Exception:
                continue  # gone while being read: the next poll sees the dialog as it is
        if time.monotonic() > deadline:
            for window, field in one_line_fields():
                focus = "focused" if field.getState().contains(pyatspi.STATE_FOCUSED) else ""
                print(f"field in {window!r} {focus}: {field.queryText().getText(0, -1)!r}")
            wanted = "focused one-line field" + ("" if text is None else f" showing {text!r}")
            sys.exit(f"no {wanted} after {seconds} s")
        time.sleep(0.1)


def show_dialogs():
    """Every object of the program's windows but the main one, for a failed wait's log."""
    def show(accessible, depth):
        try:
            states = accessible.getState()
            marks = [name for name, state in (("focused", pyatspi.STATE_FOCUSED),
                                              ("disabled", pyatspi.STATE_SENSITIVE),
                                              ("showing", pyatspi.STATE_SHOWING))
                     if states.contains(state) != (name == "disabled")]
            text = ""
            if accessible.getRole() == pyatspi.ROLE_TEXT:
                text = repr(accessible.queryText().getText(0, -1))
            print(f"{'  ' * depth}{accessible.getRoleName()} {accessible.name!r} "
                  f"{' '.join(marks)} {text}")
            if accessible.getRole() not in VIEWS:
                for child in accessible:
                    if child is not None:
                        show(child, depth + 1)
        except Exception as error:
            print(f"{'  ' * depth}(gone: {error})")
    for app in pyatspi.Registry.getDesktop(0):
        for window in app or []:
            if window is not None and window.name != "Trelvik V1.02":
                show(window, 0)


def differences(window, box, path):
    saved = open(path, "rb").read()
    # "Save" writes the transcript and one more CR LF.
    try:
        expected = saved.decode("utf-8").removesuffix("\r\n").replace("\r\n", "\n")
    except UnicodeDecodeError as error:
        return [f"the saved file is no UTF-8: {error}"]
    failures = []
    if box.getRole() != pyatspi.ROLE_TEXT:
        failures.append(f"role is {box.getRoleName()}, not text")
    states = box.getState()
    if not states.contains(pyatspi.STATE_READ_ONLY) or states.contains(pyatspi.STATE_EDITABLE):
        failures.append("not read-only")
    wx, wy, _, _ = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    bx, by, bw, bh = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if (bx - wx, by - wy, bw, bh) != TRANSCRIPT:
        failures.append(f"at {(bx - wx, by - wy, bw, bh)}, not {TRANSCRIPT}")
    text = box.queryText()
    got = text.getText(0, -1)
    if text.characterCount != len(expected):
        failures.append(f"{text.characterCount} characters, the saved file shows {len(expected)}")
    if got != expected:
        at = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b),
                  min(len(got), len(expected)))
        failures.append(f"text differs from the saved file at character {at}: "
                        f"{got[at:at + 40]!r} against {expected[at:at + 40]!r}")
    return failures


def main():
    if sys.argv[1] == "--wait-end":
        wait_for_end_line(float(sys.argv[2]))
        return
    if sys.argv[1] == "--show-dialogs":
        show_dialogs()
        return
    if sys.argv[1] == "--focused-field":
        wait_for_focused_field(float(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else None)
        return
    window = find_window()
    box = transcript_box(window)
    # The program writes the file while this reads it: a file still being written differs.
    deadline = time.monotonic() + 10
    while failures := differences(window, box, sys.argv[1]):
        if time.monotonic() > deadline:
            for failure in failures:
                print("FAIL:", failure)
            sys.exit(1)
        time.sleep(0.1)
    count = box.queryText().characterCount
    print(f"transcript read through AT-SPI: {count} characters, as saved, at {TRANSCRIPT}")


main()

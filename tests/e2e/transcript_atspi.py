#!/usr/bin/python3
"""Reads the transcript through AT-SPI, as a screen reader would, and checks it against the file
that "Save" wrote: same text with the line ends as shown, at the transcript's place in the window.
Usage: transcript_atspi.py SAVED_FILE"""
import sys
import time

import pyatspi

TRANSCRIPT = (8, 8, 417, 345)  # left, top, width, height in the client area


def find_window():
    for _ in range(100):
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


def main():
    saved = open(sys.argv[1], "rb").read()
    # "Save" writes the transcript and one more CR LF.
    expected = saved.decode("utf-8").removesuffix("\r\n").replace("\r\n", "\n")
    window = find_window()
    boxes = multi_line_text_boxes(window)
    if len(boxes) != 1:
        sys.exit(f"expected one multi-line text object, found {len(boxes)}")
    box = boxes[0]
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
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"transcript read through AT-SPI: {len(got)} characters, as saved, at {TRANSCRIPT}")


main()

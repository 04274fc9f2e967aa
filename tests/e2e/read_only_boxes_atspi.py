#!/usr/bin/python3
"""Reads the window's two single-line text boxes through AT-SPI, as a screen reader would: each
must be there, at its place, and read-only, not editable. Usage: read_only_boxes_atspi.py"""
import sys
import time

import pyatspi

BOXES = {  # left, top, width, height in the client area
    "IN_CMD": (8, 360, 369, 26),
    "Edit1": (432, 232, 73, 26),
}
DEADLINE = 20  # seconds for the bridge to show the window and its boxes


def find_boxes():
    """The window's text boxes by their place, once both single-line ones have appeared."""
    end = time.monotonic() + DEADLINE
    while True:
        for app in pyatspi.Registry.getDesktop(0):
            for window in app or []:
                if window is None or window.name != "Trelvik V1.02":
                    continue
                wx, wy, _, _ = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                found = {}
                for box in pyatspi.findAllDescendants(
                        window, lambda a: a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)):
                    x, y, w, h = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    found[(x - wx, y - wy, w, h)] = box
                if all(place in found for place in BOXES.values()):
                    return found
        if time.monotonic() > end:
            sys.exit("no accessible window named Trelvik V1.02 with both text boxes")
        time.sleep(0.1)


def main():
    found = find_boxes()
    failures = []
    for name, place in BOXES.items():
        box = found[place]
        states = box.getState()
        if states.contains(pyatspi.STATE_MULTI_LINE):
            failures.append(f"{name}: multi-line")
        if not states.contains(pyatspi.STATE_READ_ONLY):
            failures.append(f"{name}: not read-only")
        if states.contains(pyatspi.STATE_EDITABLE):
            failures.append(f"{name}: editable")
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

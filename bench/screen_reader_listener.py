#!/usr/bin/python3
"""A screen reader's ear for the benchmark: registered for text insertions, it adds up the
characters inserted into each object and keeps the largest total, the transcript's, in FILE,
rewritten at most ten times a second. The file first appears once the listener is registered.
Usage: screen_reader_listener.py FILE"""
import os
import sys

import pyatspi
from gi.repository import GLib

path = sys.argv[1]
totals = {}  # the read-only boxes beside the transcript are told of their text too
written = -1


def inserted(event):
    totals[event.source] = totals.get(event.source, 0) + event.detail2


def keep_total():
    global written
    total = max(totals.values(), default=0)
    if total != written:
        with open(path + ".new", "w") as out:
            out.write(f"{total}\n")
        os.replace(path + ".new", path)
        written = total
    return True


pyatspi.Registry.registerEventListener(inserted, "object:text-changed:insert")
keep_total()
GLib.timeout_add(100, keep_total)
pyatspi.Registry.start()

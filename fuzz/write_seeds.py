#!/usr/bin/env python3
"""Writes the fuzz seeds in fuzz/seeds/, one short story of the exchange each, in the event
encoding of exchange_fuzz.cpp. Run it again after that encoding changes."""
import pathlib

LENGTHS = [9, 14, 15, 16, 17, 18, 40, 300, 2048]


def raw(chunk):
    return bytes([0, len(chunk) >> 8, len(chunk) & 0xFF]) + bytes(chunk)


def frame(length, fields, command=0x90, prefix=b""):
    """Event 1: garbage prefix, then a frame of `length` whose bytes from offset 5 are `fields`
    (padded with zeros up to the check bytes)."""
    body = bytes(fields).ljust(length - 7, b"\0")
    return bytes([1, len(prefix)]) + prefix + bytes(
        [LENGTHS.index(length), 1 if command == 0x17 else 0]) + body


def log(length, tag, block, total, records=b""):
    return frame(length, bytes([tag, block]) + total.to_bytes(4, "big") + records)


def short(tag, block, total):
    return log(15, tag, block, total)


def data(length, tag, block, records):
    return log(length, tag, block, 9, records.ljust(length - 16, b"."))


def reply_frame(payload):
    n = len(payload) + 8
    return b"$$" + n.to_bytes(2, "big") + payload + b"\xab\xcd\r\n"


TICKS = lambda n: bytes([2, n])
START, GETSUM, TEST = bytes([3]), bytes([4]), bytes([6])
CLEAR_YES = bytes([5, 1])
DISPLAY, SAVE = bytes([7]), bytes([8])
SEQ = lambda v: bytes([9, v])
TARGET_WORKING, TARGET_FAILING, TARGET_NONE = bytes([11, 0]), bytes([11, 1]), bytes([11, 2])

SEEDS = {
    "getsum": GETSUM + short(0x5A, 2, 1234) + TICKS(12),
    # Blocks with pipes, an empty block, the last-block request, the short reply at the end.
    "download": SAVE + START + short(0x5A, 0, 100)
    + data(40, 0x5A, 0, b"A|B||C|") + data(18, 0x5B, 2, b"x|")
    + data(16, 0x5B, 0, b"") + short(0x5B, 0, 0) + START + short(0x5B, 0, 0),
    "display_off": DISPLAY + SAVE + START + short(1, 0, 3) + data(40, 1, 0, b"r|r")
    + DISPLAY + data(17, 1, 0, b"|") + short(1, 0, 0),
    "capture_fails": TARGET_FAILING + SAVE + START + short(0x5A, 0, 100)
    + data(18, 0x5A, 0, b"ab") + TICKS(40) + START + TARGET_WORKING + START
    + short(0x5A, 0, 5) + data(18, 0x5A, 0, b"cd") + TARGET_NONE + data(18, 0x5A, 0, b"ef"),
    # After a clear request only a short reply counts.
    "clear": CLEAR_YES + short(0x11, 0, 300) + data(18, 0x11, 0, b"no")
    + short(0x11, 0, 0) + bytes([5, 0]),
    "test": TEST + frame(17, b"\x01\x00\x00\x00\x02\x00\x00\x00", command=0x17)
    + frame(16, b"", command=0x17) + frame(18, b"", command=0x17) + TICKS(12),
    "timeouts": GETSUM + TICKS(12) + TICKS(30) + START + TICKS(11) + short(2, 0, 1)
    + TICKS(30) + START + START,
    # "Stop" while the first request and then a download request await their replies.
    "stop": START + START + short(3, 0, 1) + TICKS(12) + START + short(3, 0, 1) + START
    + data(18, 3, 0, b"no") + TICKS(30),
    "counter_wraps": SEQ(254) + START + short(7, 0, 1) + data(18, 7, 255, b"a")
    + data(18, 7, 0, b"b") + data(18, 7, 0, b"c") + short(7, 0, 0),
    # The largest reply behind four stray bytes: it ends on the last of the buffer's 2052
    # bytes. The input ends inside the frame, so its fields and records are zeros.
    "full_buffer": START + bytes([1, 4]) + b"\x11\x22\x33\x44"
    + bytes([LENGTHS.index(2048), 0, 0x5A, 0]),
    # The hostile framing cases: stray opener pair, lengths beyond the chunk, a length whose
    # end would wrap at 16 bits onto a CR LF near the start, a split reply, an oversized chunk.
    "hostile_framing": START + short(0x5A, 0, 1)
    + raw(b"$$" + reply_frame(b"\x90Z\x00\x00\x00\x00\x01ab\xee"))
    + raw(b"$$\x00\x40\x90Z\x00\x00\x00\x00\x01\r\n")
    + raw(b"\r\n\0\0$$\xff\xfe\x90Z\x00\x00\x00\x00\x01\r\n")
    + raw(b"\r\n\0\0\0\0\0\0$$\xff\xfa\x90Z\x00\x00\x00\x00\x01\r\n\r\n")
    + raw(b"$$\xff\xff\x90" + b"\0" * 20)
    + raw(reply_frame(b"\x90Z\x00\x00\x00\x00\x01ab\xee")[:7])
    + raw(reply_frame(b"\x90Z\x00\x00\x00\x00\x01ab\xee")[7:])
    + raw(b"\0" * 2040 + reply_frame(b"\x90Z\x00\x00\x00\x00\x01ab\xee"))
    + raw(b"\0" * 2030 + reply_frame(b"\x90Z\x00\x00\x00\x00\x01ab\xee"))
    + raw(reply_frame(b"\x90Z\x00\x00\x00\x00\x00")),
}

folder = pathlib.Path(__file__).resolve().parent / "seeds"
for old in folder.glob("*"):
    old.unlink()
for name, seed in SEEDS.items():
    (folder / name).write_bytes(seed)

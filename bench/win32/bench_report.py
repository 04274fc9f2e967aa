#!/usr/bin/env python3
"""bench_report.py WORK SHAPE...: the table of win32-bench.sh from the simulator's logs and
what trelvik_win32_bench printed, for each record shape: the minimal client's own cost per
block and the window's, median and p99 (turnaround less the read interval), CPU time per
block, and the window's timeline. Exit status 1 when a target is missed or not measured."""

import os
import sys

READ_INTERVAL_MS = 50.0
MARGIN_MS = 1.0  # the window may cost this much more than the client
SHAPES = {
    "today": "today's records (about 55 characters)",
    "wide": "records of 60-80 characters",
    "line": "one 2,000-byte line per block",
}
WM_NAMES = {0x000F: "WM_PAINT", 0x0113: "WM_TIMER", 0x8001: "WM_APP+1", 0x0014: "WM_ERASEBKGND",
            0x000C: "WM_SETTEXT", 0x0133: "WM_CTLCOLOREDIT", 0x0138: "WM_CTLCOLORSTATIC",
            0x0111: "WM_COMMAND", 0x003D: "WM_GETOBJECT", 0x00F0: "BM_GETCHECK"}


def percentile(values, p):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(p * (len(values) - 1) + 0.5))]


def frames(path):
    out = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3:
                out.append((int(parts[0]), int(parts[1]), parts[2]))
    return out


def exchanges(path):
    """(reply's last byte, next request's first byte) in simulator microseconds."""
    fs = frames(path)
    return [(fs[i - 1][1], fs[i][0]) for i in range(1, len(fs))
            if fs[i][2] == "HOST" and fs[i - 1][2] == "SIM"]


def host_frames(path):
    return sum(1 for f in frames(path) if f[2] == "HOST")


def program_output(path):
    out = {"ended": False, "why": "no output", "cpu_ms": None, "offsets": [], "handler": [],
           "span": [], "server_ms": None, "xvfb_ms": None,
           "write": [], "read_end": [], "component": []}
    if not os.path.exists(path):
        return out
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            key = parts[0]
            if key == "ended":
                out["ended"] = parts[1] == "1"
                out["why"] = " ".join(parts[2:])
            elif key == "cpu_ms":
                out["cpu_ms"] = float(parts[1])
            elif key == "clock_offset":
                out["offsets"].append(int(parts[1]))
            elif key in ("server_ms", "xvfb_ms"):
                out[key] = float(parts[1])
            elif key == "write":
                out["write"].append((int(parts[1]), int(parts[2])))
            elif key == "writes_at_once":
                out["writes_at_once"] = (int(parts[1]), int(parts[2]))
            elif key == "read_end":
                out["read_end"].append(int(parts[1]))
            elif key == "handler":
                out["handler"].append((int(parts[1]), int(parts[2])))
            elif key == "component":
                out["component"].append(tuple(int(v) for v in parts[1:5]))
            elif key == "span":
                out["span"].append((int(parts[1]), int(parts[2]), parts[3], int(parts[4])))
    return out


def top_level(spans):
    """Spans not inside another: the UI thread's own messages, nested sends left out."""
    out, end = [], -1
    for s in sorted(spans, key=lambda s: (s[0], -s[1])):
        if s[0] >= end:
            out.append(s)
            end = s[1]
    return out


def timeline(ex, prog):
    """The window's stages per block, in ms, on the simulator's clock."""
    if len(prog["offsets"]) < 1 or not prog["handler"]:
        return None
    offset = sum(prog["offsets"]) / len(prog["offsets"])
    handlers = [(a + offset, b + offset) for a, b in prog["handler"]]
    spans = [(a + offset, b + offset, w, m) for a, b, w, m in top_level(prog["span"])]
    stages = {"reply end + 50 ms to handler start": [], "handler": [],
              "handler end to request's first byte": [],
              "UI thread busy when the chunk was due": []}
    between = {}
    # The serial component's own steps, where it stamped them.
    steps = ("reply end + 50 ms to the reader has the chunk", "reader has it to posted",
             "posted to the UI thread takes it", "taken to handler start",
             "handler start to its write returns")
    if prog["component"]:
        stages.update({name: [] for name in steps})
    blocks = []  # (own cost, the component's steps, the handler) per block
    h = 0
    for reply_end, request in ex:
        due = reply_end + READ_INTERVAL_MS * 1000
        last = None
        while h < len(handlers) and handlers[h][0] < request:
            if handlers[h][0] >= reply_end:
                last, index = handlers[h], h
            h += 1
        if last is None:
            continue
        stages["reply end + 50 ms to handler start"].append((last[0] - due) / 1000)
        detail = []
        if index < len(prog["component"]) and all(prog["component"][index]):
            read, posted, taken, written = (t + offset for t in prog["component"][index])
            for name, a, b in zip(steps, (due, read, posted, taken, last[0]),
                                  (read, posted, taken, last[0], written)):
                stages[name].append((b - a) / 1000)
                detail.append((b - a) / 1000)
        blocks.append(((request - due) / 1000, detail, (last[1] - last[0]) / 1000))
        stages["handler"].append((last[1] - last[0]) / 1000)
        stages["handler end to request's first byte"].append((request - last[1]) / 1000)
        busy = 0.0
        for s in spans:
            if s[0] <= due < s[1] and s[1] <= last[0] and s[2] != "dispatcher":
                busy = (s[1] - due) / 1000
            if last[1] <= s[0] < request:
                key = "%s %s" % (s[2], WM_NAMES.get(s[3], hex(s[3])))
                between[key] = between.get(key, 0) + 1
        stages["UI thread busy when the chunk was due"].append(busy)
    # What the handlers sent to the windows on their way, per kind.
    inside = {}
    tops = set((a, b) for a, b, _, _ in top_level(prog["span"]))
    nested = [(a + offset, b + offset, w, m) for a, b, w, m in prog["span"] if (a, b) not in tops]
    for s in nested:
        key = "%s %s" % (s[2], WM_NAMES.get(s[3], hex(s[3])))
        n, total = inside.get(key, (0, 0.0))
        inside[key] = (n + 1, total + (s[1] - s[0]) / 1000)
    per_kind = {}
    for s in spans:
        key = "%s %s" % (s[2], WM_NAMES.get(s[3], hex(s[3])))
        n, total = per_kind.get(key, (0, 0.0))
        per_kind[key] = (n + 1, total + (s[1] - s[0]) / 1000)
    return stages, between, per_kind, inside, blocks


def client_timeline(ex, prog):
    """The minimal client's stages per block, in ms, on the simulator's clock."""
    if not prog["offsets"] or not prog["read_end"]:
        return None
    offset = sum(prog["offsets"]) / len(prog["offsets"])
    reads = [t + offset for t in prog["read_end"]]
    writes = [a + offset for a, _ in prog["write"]]
    stages = {"reply end + 50 ms to the read's end": [], "read's end to request's first byte": []}
    r = w = 0
    for reply_end, request in ex:
        while r < len(reads) and reads[r] < reply_end:
            r += 1
        while w < len(writes) and writes[w] < reply_end:
            w += 1
        if r < len(reads) and reads[r] < request:
            stages["reply end + 50 ms to the read's end"].append(
                (reads[r] - reply_end) / 1000 - READ_INTERVAL_MS)
            stages["read's end to request's first byte"].append((request - reads[r]) / 1000)
    return stages


def main():
    work, shapes = sys.argv[1], sys.argv[2:]
    rows, notes, failures = [], [], 0

    def row(figure, client, window, target=""):
        rows.append((figure, client, window, target))

    for shape in shapes:
        title = SHAPES.get(shape, shape)
        measured = {}
        for who in ("client", "window"):
            log = os.path.join(work, "%s-%s.log" % (shape, who))
            prog = program_output(os.path.join(work, "%s-%s.out" % (shape, who)))
            ex = exchanges(log) if os.path.exists(log) else []
            own = [(b - a) / 1000 - READ_INTERVAL_MS for a, b in ex]
            blocks = max(host_frames(log) - 2, 0) if os.path.exists(log) else 0
            measured[who] = (prog, ex, own, blocks)
        c, w = measured["client"], measured["window"]
        ok = c[0]["ended"] and w[0]["ended"] and c[2] and w[2]
        if not ok:
            failures += 1
            why = "; ".join("%s: %s" % (who, m[0]["why"]) for who, m in measured.items()
                            if not m[0]["ended"])
            row("%s: own cost per block" % title, "", "FAIL: not measured, " + why,
                "<= client + 1 ms")
            continue
        for name, p in (("median", 0.5), ("p99", 0.99)):
            cv, wv = percentile(c[2], p), percentile(w[2], p)
            bound = cv + MARGIN_MS
            met = wv <= bound
            failures += 0 if met else 1
            row("%s: own cost per block, %s" % (title, name), "%.2f ms" % cv,
                "%.2f ms%s" % (wv, "" if met else " FAIL"), "<= %.2f ms (client + 1)" % bound)
        row("%s: CPU time per block" % title, "%.2f ms" % (c[0]["cpu_ms"] / max(c[3], 1)),
            "%.2f ms" % (w[0]["cpu_ms"] / max(w[3], 1)))
        for key, what in (("server_ms", "wineserver"), ("xvfb_ms", "Xvfb")):
            if c[0][key] is not None and w[0][key] is not None:
                row("%s: %s CPU time per block" % (title, what),
                    "%.2f ms" % (c[0][key] / max(c[3], 1)), "%.2f ms" % (w[0][key] / max(w[3], 1)))
        row("%s: blocks" % title, str(c[3]), str(w[3]))
        plain = os.path.join(work, "%s-plain.out" % shape)
        if os.path.exists(plain):
            prog = program_output(plain)
            log = os.path.join(work, "%s-plain.log" % shape)
            own = [(b - a) / 1000 - READ_INTERVAL_MS for a, b in exchanges(log)]
            blocks = max(host_frames(log) - 2, 1)
            if prog["ended"] and own:
                row("%s: \"Display\" unticked: own cost median / p99, CPU per block" % title,
                    "", "%.2f / %.2f ms, %.2f ms" % (percentile(own, 0.5), percentile(own, 0.99),
                                                    prog["cpu_ms"] / blocks))
        ct = client_timeline(c[1], c[0])
        if ct:
            notes.append("%s, the minimal client's timeline (median / p99 ms):" % title)
            for stage, values in ct.items():
                notes.append("  %-45s %7.3f / %7.3f" % (stage, percentile(values, 0.5),
                                                        percentile(values, 0.99)))
            if "writes_at_once" in c[0]:
                notes.append("  requests written before WriteFile returned: %d of %d"
                             % c[0]["writes_at_once"])
        t = timeline(w[1], w[0])
        if t:
            stages, between, per_kind, inside, blocks = t
            notes.append("%s, the window's timeline (median / p99 ms):" % title)
            for stage, values in stages.items():
                notes.append("  %-45s %7.3f / %7.3f" % (stage, percentile(values, 0.5),
                                                        percentile(values, 0.99)))
            notes.append("  the five dearest blocks: own cost; the component's steps as above; "
                         "handler (ms):")
            for own_ms, detail, handler_ms in sorted(blocks, key=lambda b: -b[0])[:5]:
                notes.append("    %7.3f; %s; %.3f" % (own_ms, " ".join("%.3f" % v for v in detail),
                                                     handler_ms))
            notes.append("  UI messages between a handler's end and its request, per block:")
            for key, n in sorted(between.items(), key=lambda kv: -kv[1]):
                notes.append("    %-43s %7.2f" % (key, n / max(w[3], 1)))
            notes.append("  sent inside the UI thread's messages (count, ms per block):")
            for key, (n, total) in sorted(inside.items(), key=lambda kv: -kv[1][1]):
                notes.append("    %-43s %6d %7.3f" % (key, n, total / max(w[3], 1)))
            notes.append("  UI thread's messages over the download (count, ms per block):")
            for key, (n, total) in sorted(per_kind.items(), key=lambda kv: -kv[1][1]):
                if total / max(w[3], 1) >= 0.001:
                    notes.append("    %-43s %6d %7.3f" % (key, n, total / max(w[3], 1)))
    handoffs = os.path.join(work, "handoffs.out")
    if os.path.exists(handoffs):
        with open(handoffs) as f:
            for line in f:
                parts = line.split()
                if parts and parts[0] == "handoff":
                    notes.append("hand-off alone, %s: median %s us, p99 %s us" % tuple(parts[1:4]))
                elif parts and parts[0] == "call":
                    notes.append("call alone, %s: median %s us, p99 %s us"
                                 % (" ".join(parts[3:]), parts[1], parts[2]))
    print("| Figure | Minimal client | Window | Target |")
    print("|---|---|---|---|")
    for r in rows:
        print("| %s | %s | %s | %s |" % r)
    print()
    print("\n".join(notes))
    if failures:
        print("\n%d figure(s) FAIL" % failures)
    return 1 if failures else 0


sys.exit(main())

#!/usr/bin/python3
"""Checks Trelvik's track of one real receiver's log against gpsd's fixes of it:
  real_log_check.py TRACK_CONVERT LOG REF DIFFERENCES SCHEMAS WORKDIR
Every gpsd fix of mode 2 or 3 must have a point of the same time within 1e-6 degrees (and
1 mm of altitude) with a fix type of the same mode; no two points of a segment may share a
time, nor two points of the track unless gpsd too has two fixes of that time (the receiver's
clock went back); the GPX and the KML must pass xmllint against their schemas. The places where gpsd is wrong or the
log ambiguous come from DIFFERENCES. Prints one summary line; exits 1 on any disagreement."""
import collections
import datetime
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

GPX = "{http://www.topografix.com/GPX/1/1}"


def parse_time(text):
    text = text.rstrip("Z")
    return datetime.datetime.fromisoformat(text[:26] if "." in text else text)


def key(t):
    # gpsd writes milliseconds; a point's time may carry more digits or fewer.
    return round(t.timestamp() * 1000)


def main():
    convert, log, ref, differences, schemas, work = sys.argv[1:7]
    name = os.path.basename(log)
    failures = []
    excused = collections.defaultdict(set)  # check -> set of keys, or {"*"}
    with open(differences, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if fields[0] != name:
                continue
            for t in fields[2].split(","):
                excused[fields[1]].add("*" if t == "*" else key(parse_time(t)))

    def excuse(check, k):
        return "*" in excused[check] or k in excused[check]

    gpx, kml = os.path.join(work, name + ".gpx"), os.path.join(work, name + ".kml")
    run = subprocess.run([convert, "--gpx", gpx, "--kml", kml, log], capture_output=True,
                         text=True, check=False)
    if run.returncode not in (0, 1):
        print(f"{name}: track_convert failed: {run.stderr}")
        return 1
    for path, schema in ((gpx, "gpx.xsd"), (kml, "ogckml22.xsd")):
        lint = subprocess.run(["xmllint", "--nonet", "--noout", "--schema",
                               os.path.join(schemas, schema), path],
                              capture_output=True, text=True, check=False)
        if lint.returncode != 0:
            failures.append(f"{os.path.basename(path)} is not schema-valid: {lint.stderr[:600]}")

    points = collections.defaultdict(list)
    times = collections.Counter()
    for segment in ET.parse(gpx).getroot().iter(GPX + "trkseg"):
        previous = None
        for trkpt in segment.iter(GPX + "trkpt"):
            t = trkpt.find(GPX + "time")
            if t is None:
                continue
            k = key(parse_time(t.text))
            if previous is not None and k <= previous:
                failures.append(f"{t.text} does not come after the point before it")
            previous = k
            times[k] += 1
            fix = trkpt.find(GPX + "fix")
            ele = trkpt.find(GPX + "ele")
            points[k].append((float(trkpt.get("lat")), float(trkpt.get("lon")),
                              fix.text if fix is not None else None,
                              float(ele.text) if ele is not None else None, t.text))

    refs = []
    with open(ref, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#") and line.strip():
                refs.append((line.rstrip("\n").split("\t") + [""])[:5])
    ref_times = collections.Counter(key(parse_time(r[0])) for r in refs)
    for k, n in times.items():
        if n > 1 and n > ref_times[k] and not excuse("dup-time", k):
            failures.append(f"{n} points at {points[k][0][4]}")

    fixes = agree = 0
    for t, mode, lat, lon, alt in refs:
        fixes += 1
        k = key(parse_time(t))
        if k not in points:
            if not excuse("missing", k):
                failures.append(f"no point at {t}")
            continue
        # Where the receiver's clock went back, any point of that time may be gpsd's.
        near = [p for p in points[k]
                if abs(p[0] - float(lat)) <= 1e-6 and abs(p[1] - float(lon)) <= 1e-6]
        if not near and not excuse("pos", k):
            failures.append(f"{t}: {points[k][0][0]},{points[k][0][1]} where gpsd has "
                            f"{lat},{lon}")
            continue
        _, _, pfix, pele, _ = (near or points[k])[0]
        good = True
        if alt and pele is not None and abs(pele - float(alt)) > 1e-3 and \
                not excuse("ele", k):
            failures.append(f"{t}: elevation {pele} where gpsd has {alt}")
            good = False
        wanted = {"2": {"2d"}, "3": {"3d", "dgps"}}[mode]
        if excuse("fix", k):
            wanted = {"2d", "3d"}
        if pfix not in wanted:
            failures.append(f"{t}: fix {pfix} where gpsd has mode {mode}")
            good = False
        agree += good
    print(f"{name}\t{len(times)} timed points\t{fixes} gpsd fixes\t{agree} agree\t"
          f"{len(failures)} failures")
    for failure in failures[:20]:
        print("  " + failure)
    return 1 if failures else 0


sys.exit(main())

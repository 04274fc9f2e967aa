#!/usr/bin/python3
"""Prints the points of a GPX file as gpxpy reads them, one tab-separated line each:
segment, latitude, longitude, time, elevation, satellites, HDOP, and the speed and course of
Garmin's TrackPointExtension ('-' for none)."""
import sys

import gpxpy

TPX = "{http://www.garmin.com/xmlschemas/TrackPointExtension/v2}"


def extension(point, name):
    for ext in point.extensions:
        found = ext.find(TPX + name)
        if found is not None:
            return found.text
    return None


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        gpx = gpxpy.parse(f)
    segment = 0
    for track in gpx.tracks:
        for seg in track.segments:
            segment += 1
            for p in seg.points:
                fields = [segment, repr(p.latitude), repr(p.longitude),
                          p.time.strftime("%Y-%m-%dT%H:%M:%S.%fZ") if p.time else None,
                          p.elevation, p.satellites, p.horizontal_dilution,
                          extension(p, "speed"), extension(p, "course")]
                print("\t".join("-" if v is None else str(v) for v in fields))


main()

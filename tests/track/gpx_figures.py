#!/usr/bin/python3
"""Works out a GPX file's track figures apart from Trelvik, one "name value" line each.
gpxpy reads the file and gives the box and the times; the distance is the straight line
through the Earth between WGS-84 points (Earth-centred coordinates), which for steps of a track
(metres to a few kilometres) is the geodesic to better than 1e-7, by another formula than
Trelvik's Vincenty. Moving time, the maximum speed and the elevation rules are the ones
Trelvik's figures state: a step moves above 0.5 m/s; the maximum speed is the highest speed
the points carry, else the highest step speed; gain and loss with a 3 m hysteresis."""
import math
import sys

import gpxpy

TPX = "{http://www.garmin.com/xmlschemas/TrackPointExtension/v2}"
A = 6378137.0
F = 1 / 298.257223563
E2 = F * (2 - F)


def ecef(lat, lon):
    phi, lam = math.radians(lat), math.radians(lon)
    n = A / math.sqrt(1 - E2 * math.sin(phi) ** 2)
    return (n * math.cos(phi) * math.cos(lam), n * math.cos(phi) * math.sin(lam),
            n * (1 - E2) * math.sin(phi))


def chord(p, q):
    return math.dist(ecef(p.latitude, p.longitude), ecef(q.latitude, q.longitude))


def speed(point):
    for ext in point.extensions:
        found = ext.find(TPX + "speed")
        if found is not None:
            return float(found.text)
    return None


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        gpx = gpxpy.parse(f)
    points = distance = moving = max_step = gain = loss = 0.0
    reported = []
    elevations = []
    for track in gpx.tracks:
        for seg in track.segments:
            ref = None
            for prev, p in zip([None] + seg.points[:-1], seg.points):
                points += 1
                if speed(p) is not None:
                    reported.append(speed(p))
                if p.elevation is not None:
                    elevations.append(p.elevation)
                    if ref is None:
                        ref = p.elevation
                    elif p.elevation >= ref + 3:
                        gain, ref = gain + p.elevation - ref, p.elevation
                    elif p.elevation <= ref - 3:
                        loss, ref = loss + ref - p.elevation, p.elevation
                if prev is None:
                    continue
                d = chord(prev, p)
                distance += d
                if prev.time and p.time:
                    dt = (p.time - prev.time).total_seconds()
                    if dt > 0:
                        if d / dt > 0.5:
                            moving += dt
                        max_step = max(max_step, d / dt)
    start, end = gpx.get_time_bounds()
    bounds = gpx.get_bounds()
    print("points", int(points))
    print("distance_m", distance)
    print("gpxpy_length_2d_m", gpx.length_2d())
    print("duration_s", (end - start).total_seconds() if start else 0)
    print("moving_time_s", moving)
    print("max_speed_mps", max(reported) if reported else max_step)
    print("elevation_gain_m", gain)
    print("elevation_loss_m", loss)
    print("min_elevation_m", min(elevations))
    print("max_elevation_m", max(elevations))
    print("min_latitude", bounds.min_latitude)
    print("max_latitude", bounds.max_latitude)
    print("min_longitude", bounds.min_longitude)
    print("max_longitude", bounds.max_longitude)
    print("first_time", start.strftime("%Y-%m-%dT%H:%M:%SZ"))
    print("last_time", end.strftime("%Y-%m-%dT%H:%M:%SZ"))


main()

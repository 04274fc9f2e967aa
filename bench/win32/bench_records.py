#!/usr/bin/env python3
"""bench_records.py SHAPE BLOCKS FILE: a track log for the simulator's --records, filling
about BLOCKS blocks of 2,000 record bytes.

  wide  NMEA-like records of 60 to 80 characters, wider than the transcript's view
  line  one record of 2,000 characters per block, a single line each
"""

import random
import sys


def wide(blocks):
    rng = random.Random(1)
    out, size = [], 0
    while size < blocks * 2000:
        n = len(out)
        head = "$GPGGA,%02d%02d%02d.00,5222.%04d,N,00453.%04d,E,1,08,0.9,%.1f,M" % (
            n // 3600 % 24, n // 60 % 60, n % 60, rng.randrange(10000), rng.randrange(10000),
            rng.uniform(0, 50))
        record = (head + ",46.9,M,,*" + "%02X" % rng.randrange(256) + "," * 40)[:rng.randint(60, 80)]
        out.append(record)
        size += len(record) + 1  # joined by '|' in a block
    return out


def line(blocks):
    return [("%06d," % n + "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" * 56)[:2000] for n in range(blocks)]


def main():
    shape, blocks, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    records = {"wide": wide, "line": line}[shape](blocks)
    with open(path, "w") as f:
        f.write("\n".join(records) + "\n")


main()

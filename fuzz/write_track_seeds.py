#!/usr/bin/env python3
"""Writes the track fuzzer's seeds in fuzz/track-seeds/: short captures of what receivers
send, each led by the options byte of track_fuzz.cpp (bits 0-2 the piece size, bit 3 keep
invalid fixes). Run it again after that encoding changes."""
import functools
import pathlib


def s(body):
    """A sentence with its checksum."""
    return "$%s*%02X" % (body, functools.reduce(lambda a, c: a ^ ord(c), body, 0))


def capture(*lines, end="\r\n"):
    return "".join(line + end for line in lines).encode("latin-1")


SEEDS = {
    "rmc_gga": (0, capture(
        s("GPGGA,235959,3352.1280,S,07400.3600,W,2,09,1.2,-12.5,M,-3.0,M,,"),
        s("GPRMC,235959,A,3352.1280,S,07400.3600,W,010.0,359.9,311226,,"),
        s("GPGGA,000000.25,3352.1290,S,07400.3610,W,1,,,,,,,,"),
        s("GPRMC,000001,V,,,,,,,010127,,"),
        s("GNRMC,000002,A,3352.1300,S,07400.3620,W,0.5,360.0,010127,,"))),
    "constellations": (4, capture(
        s("GPGGA,020935.000,4404.1351,N,12118.8556,W,1,08,0.9,1123.9,M,-19.6,M,,0000"),
        s("GLGGA,020935.000,4404.1351,N,12118.8556,W,1,02,0.9,1123.9,M,-19.6,M,,0000"),
        s("GNGSA,A,3,15,17,30,28,01,19,24,11,,,,,1.8,0.9,1.5"),
        s("GNRMC,020935.000,A,4404.1351,N,12118.8556,W,0.04,359.11,050219,,,A"),
        s("GNGNS,020936.000,4404.1351,N,12118.8557,W,AAN,14,0.9,1123.8,-19.6,,,V"),
        s("GARMC,020936.000,A,4404.1351,N,12118.8557,W,0.04,359.11,050219,,,A"))),
    "crcrlf": (1, capture(
        s("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
        s("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), end="\r\r\n")),
    "leap_second": (2, capture(
        s("GPRMC,235959,A,4807.038,N,01131.000,E,,,311216,,"),
        s("GPRMC,235960,A,4807.038,N,01131.000,E,,,311216,,"),
        s("GPRMC,235960.5,A,4807.038,N,01131.000,E,,,311216,,"),
        s("GPRMC,120060,A,4807.038,N,01131.000,E,,,311216,,"),
        s("GPRMC,000000,A,4807.038,N,01131.000,E,,,010117,,"))),
    "antimeridian": (3, capture(
        s("GPRMC,123519,A,9000.000,N,18000.000,E,,,230394,,"),
        s("GPRMC,123520,A,8959.999,S,17959.9999,W,,,230394,,"))),
    "gsa_2d": (5, capture(
        s("GPGGA,112257.00,3844.24011,N,00908.43828,W,1,03,10.5,,,,,,"),
        s("GPGSA,A,2,10,13,23,,,,,,,,,,10.5,10.5,"),
        s("GPRMC,112257.00,A,3844.24011,N,00908.43828,W,0.1,339.1,220312,5.6,E,A"),
        s("GPZDA,112257.00,22,03,2012,,"))),
    "double_dollar": (0, capture(
        "$" + s("GNRMC,135806.000,A,4807.038,N,01131.000,E,,,210325,,"),
        "$$" + s("GNGGA,135806.000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"))),
    "long_sentences": (6, capture(
        s("GNGSA,A,3," + ",".join("%02d" % i for i in range(1, 25)) + ",1.0,0.8,0.6,1"),
        s("PMTKCHN," + ",".join(["00000000"] * 26)),
        s("PSTI,030,084416.000,A,2447.0895,N,12100.5234,E,116.5,0.01,0.00,0.00,180616,A,1.2,"
          "1.5,0.0,0.0,,,,,,,,,"))),
    "zda_only_dates": (7, capture(
        s("GPGGA,235959.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        s("GPZDA,235959.00,31,12,2026,00,00"),
        s("GPGGA,000000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        s("GPZDA,,,,,,"))),
    "gll_gns": (8, capture(
        s("INGLL,4426.1130,N,07140.5579,W,194102,A"),
        s("INRMC,194103,A,4426.1134,N,07140.5558,W,5.3,77.0,160906,15.8,W"),
        s("GPGLL,4426.1146,N,07140.5499,W,194107,V,N"),
        s("GNGNS,194108,4426.1149,N,07140.5455,W,ANN,10,0.9,268.0,-33.1,,"),
        s("INRMC,194101,A,4426.1130,N,07140.5596,W,5.2,77.3,160906,15.8,W"))),
    "binary_glued": (9, b"\xb5\x62\x01\x07\x5c\x00\x10\x27" +
                     s("GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,").encode() +
                     b"\xb5\x62$\x01\x03" +
                     s("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,").encode() +
                     b"\r\n" + b"!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n"),
    # A receiver at rest: steps of no length while the altitude wanders (zero divides).
    "standing_still": (11, capture(
        s("GPGGA,120000,5000.0000,N,00800.0000,E,1,08,0.9,100.0,M,47.0,M,,"),
        s("GPRMC,120000,A,5000.0000,N,00800.0000,E,0.0,,010127,,"),
        s("GPGGA,120001,5000.0000,N,00800.0000,E,1,08,0.9,101.5,M,47.0,M,,"),
        s("GPGGA,120002,5000.0000,N,00800.0000,E,1,08,0.9,99.0,M,47.0,M,,"),
        s("GPGGA,120003,5000.0000,N,00800.0001,E,1,08,0.9,100.2,M,47.0,M,,"))),
    "hostile": (10, capture(
        "hello", s("GPRMC,123519,A,4807.038,,01131.000,E,022.4,084.4,230394,003.1,W"),
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4*6",
        s("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4x,M,46.9,M,,"),
        "$" + "x" * 1500, s("GPRMC,126019,A,4807.038,N,01131.000,E,,,230394,,"))),
}


def main():
    folder = pathlib.Path(__file__).parent / "track-seeds"
    folder.mkdir(exist_ok=True)
    for name, (options, data) in SEEDS.items():
        (folder / name).write_bytes(bytes([options]) + data)


main()

#pragma once
// track/: a GPS logger's NMEA 0183 records (RMC, GGA, GNS, GLL, GSA and ZDA of any talker;
// see nmea_sentence.h) to track points, the track's figures, and the GPX 1.1, KML, GeoJSON and
// CSV writers, with nothing but the standard library. It reads the record text as receivers
// send it (sentence_framer.h, track_builder.h) and writes as it reads, so memory stays the
// same however long the track. Checksums are verified; a piece of input that is not a good
// sentence is counted by kind and skipped, never guessed at. Positions keep every digit of the
// sentence: the arithmetic is exact decimal, with no binary floating point in what is
// written. Only the track's figures (track_figures.h) are doubles.

#include "track/csv_writer.h"
#include "track/geojson_writer.h"
#include "track/gpx_writer.h"
#include "track/kml_writer.h"
#include "track/nmea_sentence.h"
#include "track/sentence_framer.h"
#include "track/text_output.h"
#include "track/track_builder.h"
#include "track/track_fan_out.h"
#include "track/track_figures.h"
#include "track/track_point.h"
#include "track/track_summary.h"

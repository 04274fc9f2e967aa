#pragma once
// track/: a GPS logger's NMEA 0183 records (RMC and GGA of any talker) to track points, and the
// GPX 1.1, KML, GeoJSON and CSV writers, with nothing but the standard library. It reads the
// record text line by line as a capture file holds it and writes as it reads, so memory stays
// the same however long the track. Checksums are verified; a line that is not a good sentence
// is counted by kind and skipped, never guessed at. Positions keep every digit of the sentence:
// the arithmetic is exact decimal, with no binary floating point in what is written. Only the
// track's figures (distance, speeds, elevation gain; track_figures.h) are doubles.

#include "track/csv_writer.h"
#include "track/geojson_writer.h"
#include "track/gpx_writer.h"
#include "track/kml_writer.h"
#include "track/nmea_sentence.h"
#include "track/text_output.h"
#include "track/track_builder.h"
#include "track/track_fan_out.h"
#include "track/track_figures.h"
#include "track/track_point.h"
#include "track/track_summary.h"

/*
 * Chooses the log's first records: a named file wins over generation, and a shape other than Csv
 * falls through to the NMEA generator after the switch.
 */
#include "track_source.h"

#include "nmea_track.h"
#include "track_generator.h"
#include "track_log.h"

namespace trelvik::sim {

std::vector<std::string> startingRecords(const Options& o) {
    if (!o.recordsFile.empty()) {
        return loadRecords(o.recordsFile);
    }
    switch (o.shape) {
        case RecordShape::Csv:
            return generateCsvTrack(o.generate, o.seed, o.intervalSeconds);
        case RecordShape::Nmea:
            break;
    }
    return generateNmeaTrack(o.generate, o.seed, o.intervalSeconds);
}

}  // namespace trelvik::sim

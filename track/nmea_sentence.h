#pragma once
// One line of record text as an NMEA 0183 sentence. A line is taken only when its checksum is
// right and every field the track needs is well formed; otherwise it says why it was refused,
// and nothing is guessed: a position with a missing hemisphere is no position.

#include <cstdint>
#include <optional>
#include <string_view>

#include "track/fixed_decimal.h"
#include "track/utc_time.h"

namespace track {

// Why a line gives no fix. The order is the order of the summary.
enum class TLineKind {
    Fix,            // an RMC or GGA sentence
    OtherSentence,  // a well-formed sentence the track does not use (GSA, GSV, VTG, …)
    NotNmea,        // does not start with '$', or holds bytes no sentence holds
    Truncated,      // starts like a sentence but has no "*hh" checksum at its end
    BadChecksum,
    Malformed,  // right checksum, but a field the track needs does not parse
    TooLong,    // longer than any sentence, so not read into memory
};
constexpr int kLineKindCount = 7;

// What an RMC or a GGA says; fields the sentence does not carry stay empty.
struct TFix {
    enum class Source { Rmc, Gga } source = Source::Rmc;
    bool valid = false;  // RMC status A, GGA quality above 0
    std::optional<TTimeOfDay> time;
    std::optional<TDate> date;                                   // RMC only
    std::optional<int64_t> latitude, longitude;                  // billionths of a degree
    std::optional<TFixed> speed_knots, course_degrees;           // RMC only
    std::optional<int> quality, satellites;                      // GGA only
    std::optional<TFixed> hdop, altitude_m, geoid_separation_m;  // GGA only
};

struct TLine {
    TLineKind kind = TLineKind::NotNmea;
    TFix fix;  // for TLineKind::Fix
};

// `line` without its line end. An empty line is not for this function.
TLine ParseNmeaLine(std::string_view line);

}  // namespace track

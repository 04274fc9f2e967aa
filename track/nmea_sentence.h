#pragma once
// One NMEA 0183 sentence, from its '$' (or '!') to its checksum. A sentence is taken only when
// its checksum is right and every field the track needs is well formed; otherwise it says why
// it was refused, and nothing is guessed: a position with a missing hemisphere is no position.
//
// The sentences the track reads, of any talker, and what each gives:
//   RMC  time, date, position, speed and course over ground, status
//   GGA  time, position, fix quality, satellites used, HDOP, altitude, geoid separation
//   GNS  time, position, mode letters (as a quality), satellites used, HDOP, altitude, geoid
//   GLL  time of day, position, status
//   GSA  the fix's dimension (no fix, 2D, 3D); it has no time and belongs to the open cycle
//   ZDA  time and date
// Every other well-formed sentence, whatever its length, is "not used".

#include <cstdint>
#include <optional>
#include <string_view>

#include "track/fixed_decimal.h"
#include "track/utc_time.h"

namespace track {

// Why a piece of input gives nothing, or that it was used. The order is the order of the
// summary.
enum class TLineKind {
    Used,           // one of the sentences above
    OtherSentence,  // a well-formed sentence the track does not use (GSV, VTG, TXT, …)
    NotNmea,        // text or binary data outside any sentence, or bytes no sentence holds
    Truncated,      // starts like a sentence but has no "*hh" checksum at its end
    BadChecksum,
    Malformed,  // right checksum, but a field the track needs does not parse
    TooLong,    // longer than any sentence, so not read into memory
};
constexpr int kLineKindCount = 7;

enum class TSentenceType { Rmc, Gga, Gns, Gll, Gsa, Zda };

// Which talker's sentence a cycle takes when several constellations send one of the same
// kind: a combined (GN) one first, else the GPS (GP) one, else the first that came.
enum class TTalkerRank { Combined = 0, Gps = 1, Other = 2 };

// What a sentence says; fields it does not carry stay empty.
struct TSentence {
    TSentenceType type = TSentenceType::Rmc;
    TTalkerRank talker = TTalkerRank::Other;
    bool valid = false;  // RMC and GLL status A, GGA quality above 0, a GNS mode other than N
    std::optional<TTimeOfDay> time;
    std::optional<TDate> date;                                   // RMC, ZDA
    std::optional<int64_t> latitude, longitude;                  // billionths of a degree
    std::optional<TFixed> speed_knots, course_degrees;           // RMC
    std::optional<int> quality, satellites;                      // GGA, GNS
    std::optional<TFixed> hdop, altitude_m, geoid_separation_m;  // GGA, GNS
    std::optional<int> dimension;                                // GSA: 1 none, 2 2D, 3 3D
};

struct TLine {
    TLineKind kind = TLineKind::NotNmea;
    TSentence sentence;  // for TLineKind::Used
};

// `text` from its '$' or '!' to the end of its checksum (no line end).
TLine ParseNmeaLine(std::string_view text);

}  // namespace track

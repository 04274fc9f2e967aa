#include "track/nmea_sentence.h"

#include <array>

namespace track {

namespace {

// The fields of a sentence, split at commas; fields past the last one any used sentence has
// are not looked at.
constexpr size_t kMaxFields = 24;

struct TFields {
    std::array<std::string_view, kMaxFields> items;
    size_t count = 0;
    std::string_view operator[](size_t i) const {
        return i < count ? items[i] : std::string_view();
    }
};

void Split(std::string_view body, TFields& fields) {
    while (fields.count < kMaxFields) {
        const size_t comma = body.find(',');
        fields.items[fields.count++] = body.substr(0, comma);
        if (comma == std::string_view::npos) {
            return;
        }
        body.remove_prefix(comma + 1);
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// An optional number: empty is fine, anything else must parse.
bool OptionalFixed(std::string_view field, std::optional<TFixed>& out) {
    if (field.empty()) {
        return true;
    }
    out = ParseFixed(field);
    return out.has_value();
}

bool OptionalCount(std::string_view field, std::optional<int>& out) {
    if (field.empty()) {
        return true;
    }
    out = ParseSmallUnsigned(field);
    return out.has_value();
}

// A position: both fields and both letters empty is none, all four present must parse. 180°E
// is written as 180°W, the same meridian, because GPX bounds longitudes below 180.
bool OptionalPosition(const TFields& f, size_t at, TSentence& s) {
    if (f[at].empty() && f[at + 1].empty() && f[at + 2].empty() && f[at + 3].empty()) {
        return true;
    }
    s.latitude = ParseNanodegrees(f[at], f[at + 1], true);
    s.longitude = ParseNanodegrees(f[at + 2], f[at + 3], false);
    if (s.longitude && *s.longitude == 180 * PowerOfTen(9)) {
        s.longitude = -*s.longitude;
    }
    return s.latitude && s.longitude;
}

bool OptionalTime(std::string_view field, TSentence& s) {
    if (field.empty()) {
        return true;
    }
    s.time = ParseNmeaTime(field);
    return s.time.has_value();
}

// An altitude or separation given with its unit field, which must say metres.
bool OptionalMetres(std::string_view value, std::string_view unit, std::optional<TFixed>& out) {
    return OptionalFixed(value, out) && (!out || unit == "M");
}

// $--RMC,hhmmss.ss,A,llll.ll,a,yyyyy.yy,a,x.x,x.x,ddmmyy,x.x,a[,m[,s]]*hh
// Fields: 1 time, 2 status, 3-6 position, 7 speed (knots), 8 course, 9 date, 10-11 variation,
// 12 mode (N: no fix).
bool ParseRmc(const TFields& f, TSentence& s) {
    if (f.count < 10 || (f[2] != "A" && f[2] != "V")) {
        return false;
    }
    s.valid = f[2] == "A" && f[12] != "N";
    if (!OptionalTime(f[1], s) || !OptionalPosition(f, 3, s) ||
        !OptionalFixed(f[7], s.speed_knots) || !OptionalFixed(f[8], s.course_degrees)) {
        return false;
    }
    if (!f[9].empty() && !(s.date = ParseNmeaDate(f[9]))) {
        return false;
    }
    if (s.speed_knots && s.speed_knots->units < 0) {
        return false;
    }
    // A fix flagged valid must say when and where.
    return !s.valid || (s.time && s.latitude && s.date);
}

// $--GGA,hhmmss.ss,llll.ll,a,yyyyy.yy,a,q,nn,h.h,alt,M,sep,M,age,station*hh
// Fields: 1 time, 2-5 position, 6 quality, 7 satellites, 8 HDOP, 9-10 altitude above mean sea
// level, 11-12 geoid separation.
bool ParseGga(const TFields& f, TSentence& s) {
    if (f.count < 11) {
        return false;
    }
    s.quality = ParseSmallUnsigned(f[6]);
    if (!s.quality) {
        return false;
    }
    s.valid = *s.quality > 0;
    if (!OptionalTime(f[1], s) || !OptionalPosition(f, 2, s) || !OptionalFixed(f[8], s.hdop) ||
        !OptionalMetres(f[9], f[10], s.altitude_m) ||
        !OptionalMetres(f[11], f[12], s.geoid_separation_m) || !OptionalCount(f[7], s.satellites)) {
        return false;
    }
    if (s.hdop && s.hdop->units < 0) {
        return false;
    }
    return !s.valid || (s.time && s.latitude);
}

// The GGA quality a GNS mode letter stands for; the best letter of the constellations counts.
std::optional<int> QualityOfModeLetters(std::string_view letters) {
    // From the best to the least: RTK fixed, RTK float, precise, differential, autonomous,
    // estimated, manual, simulated; N is no fix.
    static const struct {
        char letter;
        int quality;
    } kOrder[] = {{'R', 4}, {'F', 5}, {'P', 3}, {'D', 2}, {'A', 1},
                  {'E', 6}, {'M', 7}, {'S', 8}, {'N', 0}};
    if (letters.empty()) {
        return std::nullopt;
    }
    for (const char c : letters) {
        bool known = false;
        for (const auto& entry : kOrder) {
            known = known || entry.letter == c;
        }
        if (!known) {
            return std::nullopt;
        }
    }
    for (const auto& entry : kOrder) {
        if (letters.find(entry.letter) != std::string_view::npos) {
            return entry.quality;
        }
    }
    return std::nullopt;
}

// $--GNS,hhmmss.ss,llll.ll,a,yyyyy.yy,a,c--c,xx,x.x,alt,sep,age,station[,status]*hh
// Fields: 1 time, 2-5 position, 6 a mode letter per constellation, 7 satellites, 8 HDOP,
// 9 altitude above mean sea level (m), 10 geoid separation (m).
bool ParseGns(const TFields& f, TSentence& s) {
    if (f.count < 11) {
        return false;
    }
    s.quality = QualityOfModeLetters(f[6]);
    if (!s.quality) {
        return false;
    }
    s.valid = *s.quality > 0;
    if (!OptionalTime(f[1], s) || !OptionalPosition(f, 2, s) || !OptionalFixed(f[8], s.hdop) ||
        !OptionalFixed(f[9], s.altitude_m) || !OptionalFixed(f[10], s.geoid_separation_m) ||
        !OptionalCount(f[7], s.satellites)) {
        return false;
    }
    if (s.hdop && s.hdop->units < 0) {
        return false;
    }
    return !s.valid || (s.time && s.latitude);
}

// $--GLL,llll.ll,a,yyyyy.yy,a,hhmmss.ss,A[,m]*hh
// Fields: 1-4 position, 5 time, 6 status, 7 mode (N: no fix).
bool ParseGll(const TFields& f, TSentence& s) {
    if (f.count < 7 || (f[6] != "A" && f[6] != "V")) {
        return false;
    }
    s.valid = f[6] == "A" && f[7] != "N";
    if (!OptionalPosition(f, 1, s) || !OptionalTime(f[5], s)) {
        return false;
    }
    return !s.valid || (s.time && s.latitude);
}

// $--GSA,a,x,sv,sv,…,pdop,hdop,vdop[,system]*hh: field 2 is the mode, 1 no fix, 2 2D, 3 3D.
bool ParseGsa(const TFields& f, TSentence& s) {
    if (f.count < 3) {
        return false;
    }
    s.dimension = ParseSmallUnsigned(f[2]);
    return s.dimension && *s.dimension >= 1 && *s.dimension <= 3;
}

// $--ZDA,hhmmss.ss,dd,mm,yyyy,zh,zm*hh: the time and date in UTC (the zone is only for show).
// Before the receiver knows them all four are empty.
bool ParseZda(const TFields& f, TSentence& s) {
    if (f.count < 5) {
        return false;
    }
    if (f[1].empty() && f[2].empty() && f[3].empty() && f[4].empty()) {
        return true;
    }
    const auto day = ParseSmallUnsigned(f[2]), month = ParseSmallUnsigned(f[3]),
               year = ParseSmallUnsigned(f[4]);
    if (!OptionalTime(f[1], s) || !s.time || f[2].size() != 2 || f[3].size() != 2 ||
        f[4].size() != 4 || !day || !month || !year) {
        return false;
    }
    s.date = MakeDate(*year, *month, *day);
    s.valid = s.date.has_value();
    return s.valid;
}

}  // namespace

TLine ParseNmeaLine(std::string_view line) {
    TLine result;
    if (line.empty() || (line[0] != '$' && line[0] != '!')) {
        return result;  // NotNmea
    }
    // NMEA sentences are printable ASCII; a stray byte means a piece of something else.
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            return result;
        }
    }
    const size_t star = line.size() >= 3 ? line.size() - 3 : std::string_view::npos;
    if (star == std::string_view::npos || line[star] != '*' || HexValue(line[star + 1]) < 0 ||
        HexValue(line[star + 2]) < 0) {
        result.kind = TLineKind::Truncated;
        return result;
    }
    const std::string_view body = line.substr(1, star - 1);
    unsigned sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    if (sum != static_cast<unsigned>(HexValue(line[star + 1]) * 16 + HexValue(line[star + 2]))) {
        result.kind = TLineKind::BadChecksum;
        return result;
    }
    // The address: a two-letter talker and a three-letter sentence; 'P' starts a proprietary
    // one, '!' an encapsulated one (AIS): neither is read.
    const std::string_view address = body.substr(0, body.find(','));
    const bool standard = line[0] == '$' && address.size() == 5 && address[0] != 'P' &&
                          IsUpper(address[0]) && IsUpper(address[1]);
    const std::string_view type = standard ? address.substr(2) : std::string_view();
    TSentence& s = result.sentence;
    static const struct {
        const char* name;
        TSentenceType type;
        bool (*parse)(const TFields&, TSentence&);
    } kUsed[] = {
        {"RMC", TSentenceType::Rmc, ParseRmc}, {"GGA", TSentenceType::Gga, ParseGga},
        {"GNS", TSentenceType::Gns, ParseGns}, {"GLL", TSentenceType::Gll, ParseGll},
        {"GSA", TSentenceType::Gsa, ParseGsa}, {"ZDA", TSentenceType::Zda, ParseZda},
    };
    for (const auto& used : kUsed) {
        if (type != used.name) {
            continue;
        }
        if (body.find('*') != std::string_view::npos) {
            result.kind = TLineKind::Malformed;
            return result;
        }
        TFields fields;
        Split(body, fields);
        s.type = used.type;
        const std::string_view talker = address.substr(0, 2);
        s.talker = talker == "GN"   ? TTalkerRank::Combined
                   : talker == "GP" ? TTalkerRank::Gps
                                    : TTalkerRank::Other;
        result.kind = used.parse(fields, s) ? TLineKind::Used : TLineKind::Malformed;
        return result;
    }
    result.kind = TLineKind::OtherSentence;
    return result;
}

}  // namespace track

#include "track/nmea_sentence.h"

#include <array>

namespace track {

namespace {

// The fields of a sentence, split at commas; enough for any RMC or GGA and then some.
constexpr size_t kMaxFields = 24;

struct TFields {
    std::array<std::string_view, kMaxFields> items;
    size_t count = 0;
    std::string_view operator[](size_t i) const {
        return i < count ? items[i] : std::string_view();
    }
};

bool Split(std::string_view body, TFields& fields) {
    for (;;) {
        if (fields.count == kMaxFields) {
            return false;
        }
        const size_t comma = body.find(',');
        fields.items[fields.count++] = body.substr(0, comma);
        if (comma == std::string_view::npos) {
            return true;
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

// A position: both fields and both letters empty is none, all four present must parse.
bool OptionalPosition(const TFields& f, size_t at, TFix& fix) {
    if (f[at].empty() && f[at + 1].empty() && f[at + 2].empty() && f[at + 3].empty()) {
        return true;
    }
    fix.latitude = ParseNanodegrees(f[at], f[at + 1], true);
    fix.longitude = ParseNanodegrees(f[at + 2], f[at + 3], false);
    return fix.latitude && fix.longitude;
}

bool OptionalTime(std::string_view field, TFix& fix) {
    if (field.empty()) {
        return true;
    }
    fix.time = ParseNmeaTime(field);
    return fix.time.has_value();
}

// $--RMC,hhmmss.ss,A,llll.ll,a,yyyyy.yy,a,x.x,x.x,ddmmyy,x.x,a[,a[,a]]*hh
// Fields: 1 time, 2 status, 3-6 position, 7 speed (knots), 8 course, 9 date, 10-11 variation.
bool ParseRmc(const TFields& f, TFix& fix) {
    fix.source = TFix::Source::Rmc;
    if (f.count < 10 || (f[2] != "A" && f[2] != "V")) {
        return false;
    }
    fix.valid = f[2] == "A";
    if (!OptionalTime(f[1], fix) || !OptionalPosition(f, 3, fix) ||
        !OptionalFixed(f[7], fix.speed_knots) || !OptionalFixed(f[8], fix.course_degrees)) {
        return false;
    }
    if (!f[9].empty() && !(fix.date = ParseNmeaDate(f[9]))) {
        return false;
    }
    if (fix.speed_knots && fix.speed_knots->units < 0) {
        return false;
    }
    // A fix flagged valid must say when and where.
    return !fix.valid || (fix.time && fix.latitude && fix.date);
}

// $--GGA,hhmmss.ss,llll.ll,a,yyyyy.yy,a,q,nn,h.h,alt,M,sep,M,age,station*hh
// Fields: 1 time, 2-5 position, 6 quality, 7 satellites, 8 HDOP, 9-10 altitude above mean sea
// level, 11-12 geoid separation.
bool ParseGga(const TFields& f, TFix& fix) {
    fix.source = TFix::Source::Gga;
    if (f.count < 11) {
        return false;
    }
    fix.quality = ParseSmallUnsigned(f[6]);
    if (!fix.quality) {
        return false;
    }
    fix.valid = *fix.quality > 0;
    if (!OptionalTime(f[1], fix) || !OptionalPosition(f, 2, fix) ||
        !OptionalFixed(f[8], fix.hdop) || !OptionalFixed(f[9], fix.altitude_m) ||
        !OptionalFixed(f[11], fix.geoid_separation_m)) {
        return false;
    }
    if (!f[7].empty() && !(fix.satellites = ParseSmallUnsigned(f[7]))) {
        return false;
    }
    // A number in metres must say so.
    if ((fix.altitude_m && f[10] != "M") || (fix.geoid_separation_m && f[12] != "M")) {
        return false;
    }
    if (fix.hdop && fix.hdop->units < 0) {
        return false;
    }
    return !fix.valid || (fix.time && fix.latitude);
}

}  // namespace

TLine ParseNmeaLine(std::string_view line) {
    TLine result;
    if (line.empty() || line[0] != '$') {
        return result;  // NotNmea
    }
    // NMEA sentences are printable ASCII; a stray byte means a line of something else.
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
    TFields fields;
    if (body.find('*') != std::string_view::npos || body.find('$') != std::string_view::npos ||
        !Split(body, fields)) {
        result.kind = TLineKind::Malformed;
        return result;
    }
    // The address: a two-letter talker and a three-letter sentence; 'P' starts a proprietary one.
    const std::string_view address = fields[0];
    const bool standard =
        address.size() == 5 && address[0] != 'P' && IsUpper(address[0]) && IsUpper(address[1]);
    const std::string_view type = standard ? address.substr(2) : std::string_view();
    if (type != "RMC" && type != "GGA") {
        result.kind = TLineKind::OtherSentence;
        return result;
    }
    const bool parsed = type == "RMC" ? ParseRmc(fields, result.fix) : ParseGga(fields, result.fix);
    result.kind = parsed ? TLineKind::Fix : TLineKind::Malformed;
    return result;
}

}  // namespace track

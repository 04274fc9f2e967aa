/*
 * Formats positions, times and dates as NMEA fields and wraps a finished body into a sentence. The
 * body is passed without '$' and checksum, which nmeaSentence adds; it appends no line end.
 */
#include "nmea_sentence.h"

#include <cmath>
#include <cstdio>

namespace trelvik::sim {
namespace {

// Ten-thousandths of a minute, rounded once, so that 59.99995' carries into the degrees.
std::string degreesAndMinutes(double degrees, int degreeDigits, char positive, char negative) {
    // 48.5 degrees become 29100000 units; dividing by 600000 gives 48, and the rest of 300000
    // gives 30 minutes and no fraction, so a latitude reads 4830.0000,N.
    const long long units = std::llround(std::fabs(degrees) * 60.0 * 10000.0);
    const long long whole = units / 600000;
    const long long minutes = units % 600000 / 10000;
    const long long fraction = units % 10000;
    char buf[32];
    // A tiny negative value that rounds to zero gets the positive letter. The comma makes the
    // result two fields.
    std::snprintf(buf, sizeof buf, "%0*lld%02lld.%04lld,%c", degreeDigits, whole, minutes, fraction,
                  degrees < 0 && units != 0 ? negative : positive);
    return buf;
}

}  // namespace

std::uint8_t nmeaChecksum(std::string_view body) {
    std::uint8_t sum = 0;
    for (char c : body) {
        sum ^= static_cast<std::uint8_t>(c);
    }
    return sum;
}

std::string nmeaSentence(std::string_view body) {
    char check[4];
    // The star, two hex digits and the terminating null fill the four bytes exactly.
    std::snprintf(check, sizeof check, "*%02X", nmeaChecksum(body));
    std::string s;
    s.reserve(body.size() + 4);
    s += '$';
    s += body;
    s += check;
    return s;
}

std::string nmeaLatitude(double degrees) {
    return degreesAndMinutes(degrees, 2, 'N', 'S');
}

std::string nmeaLongitude(double degrees) {
    return degreesAndMinutes(degrees, 3, 'E', 'W');
}

std::string nmeaTime(std::chrono::sys_seconds t) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day is not negative even before 1970.
    const hh_mm_ss hms{t - floor<days>(t)};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d.000", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

std::string nmeaDate(std::chrono::sys_seconds t) {
    using namespace std::chrono;
    const year_month_day ymd{floor<days>(t)};
    char buf[16];
    // Only the last two digits of the year are kept: 2024 becomes 24.
    std::snprintf(buf, sizeof buf, "%02u%02u%02d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()) % 100);
    return buf;
}

}  // namespace trelvik::sim

#pragma once
// Dates and times of day as NMEA gives them (ddmmyy, hhmmss.sss), the day after and before,
// and ISO 8601 in UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace track {

struct TDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const TDate&) const = default;
};

struct TTimeOfDay {
    int seconds = 0;      // since midnight; 86400 to 86400.999… only for a leap second
    int nanoseconds = 0;  // the fraction as written, up to nine digits
    int fraction_digits = 0;
    bool operator==(const TTimeOfDay& other) const {
        return seconds == other.seconds && nanoseconds == other.nanoseconds;
    }
    auto operator<=>(const TTimeOfDay& other) const {
        return seconds != other.seconds ? seconds <=> other.seconds
                                        : nanoseconds <=> other.nanoseconds;
    }
};

// A moment: a date and a time of day in UTC.
struct TUtcTimestamp {
    TDate date;
    TTimeOfDay time;
    bool operator==(const TUtcTimestamp& other) const {
        return date == other.date && time == other.time;
    }
};

// Seconds from `from` to `to`, negative when `to` is earlier; a leap second counts as the
// second after 23:59:59.
double SecondsBetween(const TUtcTimestamp& from, const TUtcTimestamp& to);

// "ddmmyy"; two-digit years 80-99 are 1980-1999, the rest 2000-2079 (GPS began in 1980).
std::optional<TDate> ParseNmeaDate(std::string_view field);
// A date that exists, or nullopt.
std::optional<TDate> MakeDate(int year, int month, int day);
// "hhmmss" or "hhmmss.s…". Second 60 is a leap second only at 23:59; anywhere else it is no
// time.
std::optional<TTimeOfDay> ParseNmeaTime(std::string_view field);

TDate AddDays(TDate date, int days);

// 2026-12-31T23:59:58.5Z: the fraction only when the sentence had one, without trailing zeros.
// A leap second has no xs:dateTime; the track never writes one (see TTrackBuilder).
void AppendIsoUtc(std::string& out, TDate date, TTimeOfDay time);

}  // namespace track

/*
 * Reads NMEA date and time fields into checked values, does arithmetic on dates and writes ISO
 * 8601 text. The parsers give nullopt for a field of the wrong shape or range. SecondsBetween and
 * AddDays go through a count of days, so month ends and leap years need no special case there.
 * These two and AppendIsoUtc do not check their dates, which should already be valid, as MakeDate
 * ensures.
 */
#include "track/utc_time.h"

#include "track/fixed_decimal.h"

namespace track {

namespace {

std::optional<int> TwoDigits(std::string_view text, size_t at) {
    // substr throws when `at` is past the end, so both parsers check the field's length before
    // they call this.
    return ParseSmallUnsigned(text.substr(at, 2));
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table and must be 1 to 12; MakeDate tests it before it calls this.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 and back (H. Hinnant's civil calendar algorithms).
int64_t DaysFromCivil(TDate date) {
    // Years are counted from March, which puts the leap day at the very end: January 2026 belongs
    // to year 2025 here.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (date.month + 9) % 12;
    // March is month 0, and the formula gives the days before a month: for April, (153 + 2) / 5 =
    // 31.
    const int doy = (153 * mp + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

TDate CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int doe = static_cast<int>(days - era * 146097);
    // The corrections take out the leap days before the division. On the last day of an era,
    // 146096 - 100 + 4 - 1 = 145999, which gives year 399; the bare 146096 / 365 would give 400.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int day = doy - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they go back to the next calendar year.
    const int year = static_cast<int>(yoe + era * 400) + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

void AppendPadded(std::string& out, int value, int width) {
    std::string digits;
    AppendInteger(digits, value);
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<size_t>(width) - digits.size(), '0');
    }
    out += digits;
}

}  // namespace

std::optional<TDate> MakeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return TDate{year, month, day};
}

std::optional<TDate> ParseNmeaDate(std::string_view field) {
    if (field.size() != 6) {
        return std::nullopt;
    }
    const auto day = TwoDigits(field, 0), month = TwoDigits(field, 2), year = TwoDigits(field, 4);
    if (!day || !month || !year) {
        return std::nullopt;
    }
    return MakeDate(*year >= 80 ? 1900 + *year : 2000 + *year, *month, *day);
}

std::optional<TTimeOfDay> ParseNmeaTime(std::string_view field) {
    // The length is 6, or 8 to 16: a dot needs a digit after it, and nine digits at most keep the
    // nanoseconds within an int.
    if (field.size() < 6 || (field.size() > 6 && field[6] != '.') || field.size() == 7 ||
        field.size() > 16) {
        return std::nullopt;
    }
    const auto hours = TwoDigits(field, 0), minutes = TwoDigits(field, 2),
               seconds = TwoDigits(field, 4);
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 60 ||
        (*seconds == 60 && (*hours != 23 || *minutes != 59))) {
        return std::nullopt;
    }
    // 23:59:60 comes to 86400, one more than an ordinary day reaches, and AppendIsoUtc knows a
    // leap second by that.
    TTimeOfDay time{*hours * 3600 + *minutes * 60 + *seconds, 0, 0};
    if (field.size() > 7) {
        const std::string_view fraction = field.substr(7);
        const auto value = ParseSmallUnsigned(fraction);
        if (!value) {
            return std::nullopt;
        }
        time.fraction_digits = static_cast<int>(fraction.size());
        time.nanoseconds = *value;
        // Scales by the digits written, leading zeros included: ".05" is 5 with two digits, and
        // seven steps make it 50000000.
        for (int i = time.fraction_digits; i < 9; ++i) {
            time.nanoseconds *= 10;
        }
    }
    return time;
}

double SecondsBetween(const TUtcTimestamp& from, const TUtcTimestamp& to) {
    const int64_t days = DaysFromCivil(to.date) - DaysFromCivil(from.date);
    const int64_t seconds = days * 86400 + to.time.seconds - from.time.seconds;
    // The fractions' difference may be negative: from 23:59:59.5 to 00:00:00.25 the next day is 1
    // - 0.25 = 0.75.
    return static_cast<double>(seconds) + (to.time.nanoseconds - from.time.nanoseconds) / 1e9;
}

TDate AddDays(TDate date, int days) {
    return CivilFromDays(DaysFromCivil(date) + days);
}

void AppendIsoUtc(std::string& out, TDate date, TTimeOfDay time) {
    AppendPadded(out, date.year, 4);
    out += '-';
    AppendPadded(out, date.month, 2);
    out += '-';
    AppendPadded(out, date.day, 2);
    out += 'T';
    // A leap second is 23:59:60.
    const int hours = time.seconds >= 86400 ? 23 : time.seconds / 3600;
    const int minutes = time.seconds >= 86400 ? 59 : time.seconds / 60 % 60;
    const int seconds = time.seconds >= 86400 ? 60 : time.seconds % 60;
    AppendPadded(out, hours, 2);
    out += ':';
    AppendPadded(out, minutes, 2);
    out += ':';
    AppendPadded(out, seconds, 2);
    if (time.nanoseconds != 0) {
        std::string fraction;
        AppendPadded(fraction, time.nanoseconds, 9);
        // Padding to nine digits first keeps the leading zeros: 50000000 becomes "050000000", then
        // "05". The loop ends because a non-zero value has a non-zero digit.
        while (fraction.back() == '0') {
            fraction.pop_back();
        }
        out += '.';
        out += fraction;
    }
    out += 'Z';
}

}  // namespace track

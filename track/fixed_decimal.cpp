/*
 * Converts decimal text to scaled integers and back with integer arithmetic alone. Parsing yields
 * units with a scale, or billionths of a degree. Writing splits off the sign, works on the
 * unsigned magnitude and ends in AppendScaled(), which places the decimal point; ratios go through
 * DivideRounded() before that. The digit limits checked while parsing keep the later
 * multiplications within 64 bits.
 */
#include "track/fixed_decimal.h"

#include <charconv>

namespace track {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// numerator / denominator for non-negative values, to `digits` decimals, as an integer scaled
// by 10^digits. Long division keeps every intermediate below 10 * denominator.
uint64_t DivideRounded(uint64_t numerator, uint64_t denominator, int digits) {
    uint64_t quotient = numerator / denominator;
    uint64_t remainder = numerator % denominator;
    for (int i = 0; i < digits; ++i) {
        remainder *= 10;
        quotient = quotient * 10 + remainder / denominator;
        remainder %= denominator;
    }
    // What remains decides the last digit: 2 / 3 to three decimals gives 666 with remainder 2, and
    // 2 * 2 >= 3 makes it 667. Halves go up here on the magnitude, which becomes away from zero
    // once the caller's sign is back.
    if (remainder * 2 >= denominator) {
        ++quotient;
    }
    return quotient;
}

void AppendScaled(std::string& out, bool negative, uint64_t scaled, int digits) {
    // The sign comes as a flag because a whole part of 0 cannot carry it, as in -0.05. A value
    // that rounded to zero is written without a minus.
    if (negative && scaled != 0) {
        out += '-';
    }
    const uint64_t divisor = static_cast<uint64_t>(PowerOfTen(digits));
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, scaled / divisor).ptr;
    out.append(text, end);
    if (digits == 0) {
        return;
    }
    out += '.';
    end = std::to_chars(text, text + sizeof text, scaled % divisor).ptr;
    // Restores the leading zeros of the fraction that to_chars drops: scaled 1205 with two digits
    // splits into 12 and 5, and one '0' makes it "12.05".
    out.append(static_cast<size_t>(digits - (end - text)), '0');
    out.append(text, end);
}

}  // namespace

// An exponent of zero or less gives 1; 18 is the largest whose result fits in int64_t.
int64_t PowerOfTen(int exponent) {
    int64_t value = 1;
    while (exponent-- > 0) {
        value *= 10;
    }
    return value;
}

std::optional<TFixed> ParseFixed(std::string_view text) {
    TFixed value;
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // Digits on both sides of the point count towards the limit, leading zeros included. A
        // second point also ends up here and fails as a non-digit.
        if (!IsDigit(c) || ++digits > kMaxFieldDigits) {
            return std::nullopt;
        }
        value.units = value.units * 10 + (c - '0');
        // Trailing zeros survive through the scale, while leading ones are lost: "084.40" becomes
        // {8440, 2} and is written as "84.40".
        value.scale += point ? 1 : 0;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (negative) {
        value.units = -value.units;
    }
    return value;
}

std::optional<int> ParseSmallUnsigned(std::string_view text) {
    // Nine digits reach at most 999999999, which fits in a 32-bit int, so the loop needs no
    // overflow check.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int64_t> ParseNanodegrees(std::string_view field, std::string_view hemisphere,
                                        bool is_latitude) {
    int sign = 0;
    if (hemisphere.size() == 1) {
        const char h = hemisphere[0];
        if (h == (is_latitude ? 'N' : 'E')) {
            sign = 1;
        } else if (h == (is_latitude ? 'S' : 'W')) {
            sign = -1;
        }
    }
    if (sign == 0) {
        return std::nullopt;
    }
    const size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : field.substr(point + 1);
    // Degrees take what is left of the two minute digits; a receiver may drop leading zeros.
    if (whole.size() < 3 || whole.size() > (is_latitude ? 4u : 5u) ||
        fraction.size() > kMaxFieldDigits - 5) {
        return std::nullopt;
    }
    const auto whole_value = ParseSmallUnsigned(whole);
    if (!whole_value) {
        return std::nullopt;
    }
    uint64_t fraction_value = 0;
    for (const char c : fraction) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        fraction_value = fraction_value * 10 + static_cast<uint64_t>(c - '0');
    }
    const int degrees = *whole_value / 100;
    const int minutes = *whole_value % 100;
    const int limit = is_latitude ? 90 : 180;
    // The limit itself is allowed only with nothing after it: latitude 9000.0000 passes, 9000.0001
    // does not.
    if (minutes >= 60 || degrees > limit || (degrees == limit && (minutes > 0 || fraction_value))) {
        return std::nullopt;
    }
    // degrees + minutes / 60, as (total minutes * 10^k) / (60 * 10^k).
    const uint64_t scale = static_cast<uint64_t>(PowerOfTen(static_cast<int>(fraction.size())));
    const uint64_t minutes_scaled =
        (static_cast<uint64_t>(degrees) * 60 + static_cast<uint64_t>(minutes)) * scale +
        fraction_value;
    // For "5222.2126" N the scale is 10000 and the total (52 * 60 + 22) * 10000 + 2126 = 31422126;
    // divided by 600000 to nine decimals it gives 52370210000, that is 52.370210000 degrees.
    const uint64_t nano = DivideRounded(minutes_scaled, 60 * scale, 9);
    return sign * static_cast<int64_t>(nano);
}

void AppendFixed(std::string& out, TFixed value) {
    const bool negative = value.units < 0;
    AppendScaled(out, negative, static_cast<uint64_t>(negative ? -value.units : value.units),
                 value.scale);
}

void AppendNanodegrees(std::string& out, int64_t nanodegrees) {
    const bool negative = nanodegrees < 0;
    AppendScaled(out, negative, static_cast<uint64_t>(negative ? -nanodegrees : nanodegrees), 9);
}

void AppendRatio(std::string& out, int64_t numerator, int64_t denominator, int digits) {
    const bool negative = numerator < 0;
    const uint64_t magnitude = static_cast<uint64_t>(negative ? -numerator : numerator);
    AppendScaled(out, negative,
                 DivideRounded(magnitude, static_cast<uint64_t>(denominator), digits), digits);
}

void AppendInteger(std::string& out, int64_t value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void AppendKnotsAsMetresPerSecond(std::string& out, TFixed knots) {
    // 1852 / 3600 = 463 / 900; a field of at most 15 digits keeps this exact.
    AppendRatio(out, knots.units * 463, 900 * PowerOfTen(knots.scale), 3);
}

}  // namespace track

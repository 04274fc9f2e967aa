#pragma once
// Exact decimal numbers as a sentence writes them: parsed without binary floating point and
// written back digit for digit, so no locale and no rounding through `float` can touch them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace track {

// units / 10^scale, e.g. "-12.50" is {-1250, 2}.
struct TFixed {
    int64_t units = 0;
    int scale = 0;
    bool operator==(const TFixed&) const = default;
};

// The most digits a field may have; more would not fit the exact arithmetic below.
constexpr int kMaxFieldDigits = 15;

// "[-]digits[.digits]", at least one digit; anything else (signs, spaces, exponents) is nullopt.
std::optional<TFixed> ParseFixed(std::string_view text);
// Digits only, at most nine of them.
std::optional<int> ParseSmallUnsigned(std::string_view text);

// A latitude or longitude field (ddmm.mmmm or dddmm.mmmm) with its hemisphere letter, in
// billionths of a degree, rounded half away from zero from the exact value. nullopt when the
// field is not a position: minutes of 60 or more, degrees beyond the pole or the antimeridian,
// a hemisphere other than the two allowed.
std::optional<int64_t> ParseNanodegrees(std::string_view field, std::string_view hemisphere,
                                        bool is_latitude);

// Appends the value exactly as parsed: "-12.50" stays "-12.50".
void AppendFixed(std::string& out, TFixed value);
// Appends billionths of a degree as degrees with nine decimals.
void AppendNanodegrees(std::string& out, int64_t nanodegrees);
// Appends numerator / denominator (denominator > 0) with `digits` decimals, rounded half away
// from zero; exact as long as numerator and 10 * denominator fit in 63 bits.
void AppendRatio(std::string& out, int64_t numerator, int64_t denominator, int digits);
void AppendInteger(std::string& out, int64_t value);
int64_t PowerOfTen(int exponent);

// A speed in knots as metres per second (1 kn = 1852 m / 3600 s), three decimals.
void AppendKnotsAsMetresPerSecond(std::string& out, TFixed knots);

}  // namespace track

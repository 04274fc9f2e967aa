/*
 * Builds port names and parses them back: both parsers share one prefix test and one digit reader,
 * but the one for typed names also accepts lower case, refuses a leading zero and applies an upper
 * limit.
 */
#include "platform/port_names.h"

#include <charconv>

namespace platform {

namespace {

constexpr std::string_view kPrefix = "COM";

bool PrefixMatches(std::string_view name, bool anyCase) {
    // A bare "COM" fails here too, so callers may index the character after the prefix.
    if (name.size() <= kPrefix.size()) {
        return false;
    }
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        const char c = name[i];
        const char upper = (anyCase && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != kPrefix[i]) {
            return false;
        }
    }
    return true;
}

// The digits after "COM": a number above zero, or nothing. from_chars takes no sign, so only
// plain digits get through.
std::optional<int> Digits(std::string_view name) {
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size();
    int number = 0;
    const auto [end, ec] = std::from_chars(first, last, number);
    // Trailing text as in "COM3x" leaves end short of last; a number too large for int sets ec;
    // the last test refuses "COM0" and "COM-3".
    if (ec != std::errc() || end != last || number < 1) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::string ComName(int number) {
    return std::string(kPrefix) + std::to_string(number);
}

std::optional<int> ComNumber(std::string_view typed, int highest) {
    if (!PrefixMatches(typed, true) || typed[kPrefix.size()] == '0') {
        return std::nullopt;
    }
    const auto number = Digits(typed);
    if (!number || *number > highest) {
        return std::nullopt;
    }
    return number;
}

std::optional<int> ComponentPortNumber(std::string_view commName) {
    // Leading zeros pass here: "COM007" gives 7, while "com7" gives nothing.
    return PrefixMatches(commName, false) ? Digits(commName) : std::nullopt;
}

}  // namespace platform

/*
 * Reads the number out of a COMn argument by checking length, letters, digits and range in turn.
 */
#include "app/cli/port_names.h"

#include <cctype>

namespace cli {

std::optional<int> ComNumber(const std::string& argument, int highest) {
    // One to three digits fit, so the number cannot overflow; "COM03" fails on its zero. The
    // length test comes first, so argument[3] exists.
    if (argument.size() < 4 || argument.size() > 6 || argument[3] == '0') {
        return std::nullopt;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(argument[i])) != "COM"[i]) {
            return std::nullopt;
        }
    }
    int number = 0;
    for (size_t i = 3; i < argument.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(argument[i]))) {
            return std::nullopt;
        }
        number = number * 10 + (argument[i] - '0');
    }
    if (number < 1 || number > highest) {
        return std::nullopt;
    }
    return number;
}

}  // namespace cli

#pragma once
// COMn as the user may type it: in any case, within the window's drop-down or the system's
// range.

#include <optional>
#include <string>

namespace cli {

// The ports the window's drop-down offers.
inline constexpr int kListedPorts = 32;

// n of "COMn" ("com3" too), when n is from 1 to `highest` with no leading zero.
std::optional<int> ComNumber(const std::string& argument, int highest);

}  // namespace cli

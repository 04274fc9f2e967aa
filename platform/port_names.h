#pragma once
// The one rule for port names: what "COMn" means, how many the window lists, and how a name
// a user typed becomes the name the serial component takes. The window's drop-down, the
// terminal's --port and "ports", and the device each name opens (tcomm.h) all read it here.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// COM1 to COM32: the window's drop-down and the terminal's "ports" listing.
inline constexpr int kListedPorts = 32;
// The highest COMn Windows names.
inline constexpr int kHighestWindowsPort = 255;

// "COMn".
std::string ComName(int number);

// n of "COMn" as a user may type it: "COM" in any case, n from 1 to `highest` with no
// leading zero.
std::optional<int> ComNumber(std::string_view typed, int highest = kListedPorts);

// n of a name as the serial component takes it: "COM" in capitals, then plain digits above
// zero.
std::optional<int> ComponentPortNumber(std::string_view commName);

}  // namespace platform

#pragma once
// What the system shows about a serial device without opening it, and the reason for a failed
// opening that follows from it.

#include <sys/types.h>

#include <optional>
#include <string>

namespace cli {

struct TDeviceFacts {
    bool exists = false;         // the path leads to something
    bool accessDenied = false;   // this user may not read and write it
    std::string group;           // the device's group, for the advice
    std::optional<long> holder;  // a process that locks it, or else has it open
    bool held = false;           // someone holds it, even without a known process
};

// The words for `facts`; empty when nothing explains the failure.
std::string OpenFailureText(const TDeviceFacts& facts);

// Gathers the facts for `path`; `procFolder` is /proc, or a stand-in for the tests.
TDeviceFacts LearnDeviceFacts(const std::string& path, const std::string& procFolder = "/proc");

}  // namespace cli

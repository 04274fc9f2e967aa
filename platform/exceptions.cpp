#include "platform/exceptions.h"

namespace platform {

namespace {

// The text that an I/O error code stands for ("File not found", "I/O error 32", ...).
std::string InOutErrorText(int code) {
    switch (code) {
        case 2:
            return "File not found";
        case 3:
            return "Invalid filename";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        case 100:
            return "Read beyond end of file";
        case 101:
            return "Disk full";
        case 106:
            return "Invalid numeric input";
        default:
            return "I/O error " + std::to_string(code);
    }
}

}  // namespace

EInOutError::EInOutError(int code) : Exception(InOutErrorText(code)), code_(code) {}

}  // namespace platform

#pragma once
// The error classes that the window's handlers let escape to the default error box.

#include <stdexcept>
#include <string>

namespace platform {

// Base of every error the program raises on purpose; the error box shows What().
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Raised by the serial component when a port cannot be opened.
class ECommsError : public Exception {
public:
    using Exception::Exception;
};

// Raised by a failing text-file step; the code selects the text.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int ErrorCode() const noexcept { return code_; }

private:
    int code_;
};

}  // namespace platform

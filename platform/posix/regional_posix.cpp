/*
 * Formats the current local time with the pattern the locale gives for dates or for times, both
 * through one helper.
 */
#include "platform/regional.h"

#include <langinfo.h>

#include <ctime>

namespace platform {

namespace {

std::string FormatNow(nl_item format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const char* fmt = nl_langinfo(format);
    if (fmt == nullptr || *fmt == '\0') {
        fmt = format == D_FMT ? "%m/%d/%y" : "%H:%M:%S";
    }
    char text[128];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    const size_t n = std::strftime(text, sizeof text, fmt, &local);
    return std::string(text, n);
}

}  // namespace

std::string DateToStr() {
    return FormatNow(D_FMT);
}

std::string TimeToStr() {
    return FormatNow(T_FMT);
}

}  // namespace platform

/*
 * Turns record bytes into text in two passes, one to size the string and one to fill it.
 */
#include "COM/record_text.h"

#include <algorithm>

namespace com {

std::string RecordText(const uint8_t* recordBytes, size_t count) {
    const auto* end = recordBytes + count;
    std::string text;
    // Each separator grows to two bytes: 41 7C 42 needs 3 + 1 = 4.
    text.reserve(count + static_cast<size_t>(std::count(recordBytes, end, kRecordSeparator)));
    for (const auto* p = recordBytes; p != end; ++p) {
        if (*p == kRecordSeparator) {
            text += "\r\n";
        } else {
            text += static_cast<char>(*p);
        }
    }
    return text;
}

}  // namespace com

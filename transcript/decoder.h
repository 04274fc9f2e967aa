#pragma once
// How one line of the transcript's bytes reads on screen, in UTF-16 units. Each platform shows
// the bytes its own way; the shell gives the transcript its decoder.

#include <cstddef>
#include <string>
#include <string_view>

class ITextDecoder {
public:
    virtual ~ITextDecoder() = default;
    // Appends `line`, which holds no CR LF, as shown.
    virtual void AppendShown(std::string_view line, std::u16string& out) const = 0;
    // How many units AppendShown gives for `line`, without building them.
    virtual size_t ShownLength(std::string_view line) const = 0;
};

// Bytes of several lines split at CR LF, each shown by `decoder` and joined by `lineEnd`.
std::u16string DecodeLines(const ITextDecoder& decoder, std::string_view bytes,
                           std::u16string_view lineEnd);

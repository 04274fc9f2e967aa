/*
 * Splits the bytes at CR LF in one pass, decoding each piece straight into one result.
 */
#include "transcript/decoder.h"

std::u16string DecodeLines(const ITextDecoder& decoder, std::string_view bytes,
                           std::u16string_view lineEnd) {
    std::u16string text;
    text.reserve(bytes.size());
    for (size_t from = 0;;) {
        const size_t end = bytes.find("\r\n", from);
        // With no CR LF left, npos takes the rest, even if empty.
        decoder.AppendShown(bytes.substr(from, end == std::string_view::npos ? end : end - from),
                            text);
        if (end == std::string_view::npos) {
            break;
        }
        text += lineEnd;
        from = end + 2;
    }
    return text;
}

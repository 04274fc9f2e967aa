/*
 * Picks one reading for a whole line, UTF-8 or Latin-1, then turns it into UTF-16 or counts the
 * units that would take. A single malformed sequence makes every byte of the line show as a
 * Latin-1 character. Both methods choose by the same tests, so the count equals what is appended.
 */
#include "transcript/utf8_or_latin1.h"

namespace {

unsigned Byte(std::string_view s, size_t at) {
    return static_cast<unsigned char>(s[at]);
}

// The well-formed UTF-8 sequence at `at`: its length, or 0 for an overlong form, a surrogate,
// a code point past U+10FFFF or a sequence cut short.
size_t DecodeUtf8(std::string_view s, size_t at, char32_t& codePoint) {
    const unsigned lead = Byte(s, at);
    size_t length;
    char32_t least;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop reads on, so a sequence cut off by the line's end is never read past
    // it.
    if (s.size() - at < length) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned next = Byte(s, at + k);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The lead byte alone can't rule these out: E0 80 80 decodes to 0, under the 0x800 that three
    // bytes must reach, and F4 90 80 80 to 0x110000.
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// The plain ASCII records of a download are the common case: no decoding needed.
bool IsAscii(std::string_view line) {
    for (char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool IsUtf8(std::string_view line) {
    char32_t unused;
    for (size_t at = 0; at < line.size();) {
        const size_t length = DecodeUtf8(line, at, unused);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

void AppendShownChar(std::u16string& text, char32_t c) {
    if (c != '\t' && (c < 0x20 || c == 0x7F)) {
        text += u'\xFFFD';  // every font has a glyph for it, unlike the control pictures
    } else if (c >= 0x10000) {
        // U+1F600 leaves 0xF600 after the subtraction: the top bits give 0xD83D, the low ten
        // 0xDE00.
        text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        text += static_cast<char16_t>(c);
    }
}

}  // namespace

void TUtf8OrLatin1::AppendShown(std::string_view line, std::u16string& out) const {
    if (!IsAscii(line) && IsUtf8(line)) {
        char32_t c;
        for (size_t at = 0; at < line.size();) {
            // IsUtf8 has passed the line, so the length is never 0 and the loop moves on.
            at += DecodeUtf8(line, at, c);
            AppendShownChar(out, c);
        }
    } else {
        for (size_t at = 0; at < line.size(); ++at) {
            AppendShownChar(out, Byte(line, at));
        }
    }
}

size_t TUtf8OrLatin1::ShownLength(std::string_view line) const {
    if (IsAscii(line) || !IsUtf8(line)) {
        return line.size();
    }
    size_t units = 0;
    char32_t c;
    for (size_t at = 0; at < line.size();) {
        at += DecodeUtf8(line, at, c);
        // A replaced control character is still one unit, so only code points past U+FFFF count
        // twice.
        units += c >= 0x10000 ? 2 : 1;
    }
    return units;
}

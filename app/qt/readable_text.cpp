#include "app/qt/readable_text.h"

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
    if (s.size() - at < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned next = Byte(s, at + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool IsUtf8(std::string_view line) {
    char32_t unused;
    for (size_t at = 0; at < line.size();) {
        const size_t length = DecodeUtf8(line, at, unused);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

void AppendShown(QString& text, char32_t c) {
    if (c != '\t' && (c < 0x20 || c == 0x7F)) {
        text += QChar(0xFFFD);  // every font has a glyph for it, unlike the control pictures
    } else if (c >= 0x10000) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(static_cast<char16_t>(c));
    }
}

void AppendLine(QString& text, std::string_view line) {
    if (IsUtf8(line)) {
        char32_t c;
        for (size_t at = 0; at < line.size();) {
            at += DecodeUtf8(line, at, c);
            AppendShown(text, c);
        }
    } else {
        for (size_t at = 0; at < line.size(); ++at) AppendShown(text, Byte(line, at));
    }
}

}  // namespace

QString ReadableText(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t from = 0;;) {
        const size_t end = bytes.find("\r\n", from);
        AppendLine(text, bytes.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos)
            break;
        text += QChar('\n');
        from = end + 2;
    }
    return text;
}

size_t ShownLength(std::string_view line) {
    if (!IsUtf8(line))
        return line.size();
    size_t units = 0;
    char32_t c;
    for (size_t at = 0; at < line.size();) {
        at += DecodeUtf8(line, at, c);
        units += c >= 0x10000 ? 2 : 1;
    }
    return units;
}

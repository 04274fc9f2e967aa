/*
 * Builds the text in one pass, one character for each byte or CR LF pair, so the length reserved
 * is always enough.
 */
#include "app/readable_text.h"

QString ReadableText(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A CR without an LF, or an LF without a CR, becomes the replacement character.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += QChar('\n');
            ++i;
        } else if (c == '\t') {
            text += QChar('\t');
        } else if (c < 0x20 || c == 0x7F) {
            text += QChar(0xFFFD);  // every font has a glyph for it, unlike the control pictures
        } else {
            text += QChar(c);
        }
    }
    return text;
}

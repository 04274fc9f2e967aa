/*
 * Decodes transcript bytes for display, or only counts the result, through the same decoder.
 */
#include "app/qt/readable_text.h"

#include "app/qt/memo_rows.h"
#include "transcript/utf8_or_latin1.h"

QString ReadableText(std::string_view bytes) {
    return ToQString(DecodeLines(TUtf8OrLatin1(), bytes, u"\n"));
}

size_t ShownLength(std::string_view line) {
    return TUtf8OrLatin1().ShownLength(line);
}

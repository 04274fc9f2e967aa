#include "app/qt/readable_text.h"

#include "app/qt/memo_rows.h"
#include "transcript/utf8_or_latin1.h"

QString ReadableText(std::string_view bytes) {
    const TUtf8OrLatin1 decoder;
    std::u16string text;
    text.reserve(bytes.size());
    for (size_t from = 0;;) {
        const size_t end = bytes.find("\r\n", from);
        decoder.AppendShown(bytes.substr(from, end == std::string_view::npos ? end : end - from),
                            text);
        if (end == std::string_view::npos)
            break;
        text += u'\n';
        from = end + 2;
    }
    return ToQString(text);
}

size_t ShownLength(std::string_view line) {
    return TUtf8OrLatin1().ShownLength(line);
}

#include "app/win32/readable_text.h"

std::wstring ReadableText(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += L"\r\n";
            ++i;
        } else if (c == '\t') {
            text += L'\t';
        } else if (c < 0x20 || c == 0x7F) {
            text += L'\xFFFD';
        } else {
            text += static_cast<wchar_t>(c);
        }
    }
    return text;
}

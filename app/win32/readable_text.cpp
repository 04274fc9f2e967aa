#include "app/win32/readable_text.h"

#include "app/win32/wide_text.h"

namespace {

bool IsControl(wchar_t c) {
    return c != L'\t' && (c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

}  // namespace

std::wstring ReadableText(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t from = 0;;) {
        const size_t end = bytes.find("\r\n", from);
        std::wstring line =
            WideFromAnsi(bytes.substr(from, end == std::string_view::npos ? end : end - from));
        for (wchar_t& c : line) {
            if (IsControl(c)) {
                c = L'\xFFFD';
            }
        }
        text += line;
        if (end == std::string_view::npos) {
            break;
        }
        text += L"\r\n";
        from = end + 2;
    }
    return text;
}

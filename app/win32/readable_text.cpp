/*
 * Each line takes one of two routes to UTF-16: pure ASCII is widened byte by byte, and anything
 * else goes through the system's code page conversion. Control characters are then replaced one
 * unit for one, so ShownLength can give the length AppendShown will add without building the text.
 * ReadableText runs the same decoder over a whole text.
 */
#include "app/win32/readable_text.h"

#include <windows.h>

namespace {

bool IsControl(wchar_t c) {
    return c != L'\t' && (c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

bool IsAscii(std::string_view line) {
    for (char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

void TAnsiDecoder::AppendShown(std::string_view line, std::u16string& out) const {
    const size_t from = out.size();
    if (IsAscii(line)) {
        out.append(line.begin(), line.end());
    } else if (!line.empty()) {
        const int size = static_cast<int>(line.size());
        const int wide = MultiByteToWideChar(CP_ACP, 0, line.data(), size, nullptr, 0);
        out.resize(from + static_cast<size_t>(wide));
        MultiByteToWideChar(CP_ACP, 0, line.data(), size,
                            reinterpret_cast<wchar_t*>(out.data() + from), wide);
    }
    // Starts at the old end, so text the caller already had in out stays untouched.
    for (size_t at = from; at < out.size(); ++at) {
        if (IsControl(static_cast<wchar_t>(out[at]))) {
            out[at] = u'\xFFFD';
        }
    }
}

size_t TAnsiDecoder::ShownLength(std::string_view line) const {
    if (IsAscii(line)) {
        return line.size();
    }
    // An empty line never gets here, as IsAscii is true for it; the system call fails on a zero
    // length.
    return static_cast<size_t>(
        MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0));
}

std::wstring ReadableText(std::string_view bytes) {
    const std::u16string text = DecodeLines(TAnsiDecoder(), bytes, u"\r\n");
    return std::wstring(text.begin(), text.end());
}

/*
 * Sorts one character into word, space or mark by its own value and, for a full stop, by its two
 * neighbours.
 */
#include "transcript/words.h"

namespace {

bool IsWordChar(char16_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '_';
    }
    return c != 0xA0 && c != 0x3000 && c != 0xFFFD;
}

bool IsSpace(char16_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000;
}

// The neighbours must be word characters themselves, so in "1..2" neither stop joins, nor does one
// at either end of the line.
bool JoinsWord(const std::u16string& s, size_t at) {
    return s[at] == '.' && at > 0 && at + 1 < s.size() && IsWordChar(s[at - 1]) &&
           IsWordChar(s[at + 1]);
}

}  // namespace

TRunKind RunKindAt(const std::u16string& line, size_t at) {
    const char16_t c = line[at];
    if (IsWordChar(c) || JoinsWord(line, at)) {
        return TRunKind::Word;
    }
    return IsSpace(c) ? TRunKind::Space : TRunKind::Mark;
}

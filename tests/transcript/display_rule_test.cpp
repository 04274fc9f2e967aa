// How the Linux window shows a line's bytes: as UTF-8 only if the whole line is well formed,
// else byte by byte as Latin-1; controls other than tab show as U+FFFD.

#include <gtest/gtest.h>

#include <string>

#include "transcript/decoder.h"
#include "transcript/utf8_or_latin1.h"

namespace {

using namespace std::string_literals;

TEST(DisplayRule, EachLineShowsAsUtf8OnlyIfItIsWellFormed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string shown;
    };
    const Case cases[] = {
        {"41 42 ascii", "AB", u"AB"},
        {"E5 B9 B4 three-byte", "2026\xE5\xB9\xB4", u"2026\u5E74"},
        {"C3 A9 two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"F0 9F 98 80 four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"E9 lone byte", "caf\xE9", u"caf\u00E9"},
        {"C3 A9 then E9: the whole line Latin-1", "\xC3\xA9\xE9", u"\u00C3\u00A9\u00E9"},
        {"C0 AF overlong", "\xC0\xAF", u"\u00C0\u00AF"},
        {"ED A0 80 surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u0080"},
        {"F4 90 80 80 past U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},
        {"E5 B9 cut short", "\xE5\xB9", u"\u00E5\u00B9"},
        {"00 01 7F controls, 09 tab", "\x00\x01\t\x7F"s, u"\uFFFD\uFFFD\t\uFFFD"},
        {"controls in a UTF-8 line", "\x01\xC3\xA9", u"\uFFFD\u00E9"},
        {"E9 | CR LF | C3 A9: each line on its own", "\xE9\r\n\xC3\xA9", u"\u00E9\n\u00E9"},
    };
    const TUtf8OrLatin1 decoder;
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeLines(decoder, c.bytes, u"\n"), c.shown) << c.name;
        if (c.bytes.find("\r\n") == std::string::npos) {
            EXPECT_EQ(decoder.ShownLength(c.bytes), c.shown.size()) << c.name;
        }
    }
}

}  // namespace

// The model's rows at GDI's widths, against GDI itself: every row fits the width, and the row
// would not fit with the next word (or, inside a word too long for a row, the next character).
// Records are measured from a table of advances, so GDI's own extents keep the table honest.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/win32/fonts.h"
#include "app/win32/gdi_row_measure.h"
#include "transcript/wrap.h"

namespace {

int GdiExtent(HDC dc, std::u16string_view text) {
    std::wstring drawn(text.begin(), text.end());
    std::replace(drawn.begin(), drawn.end(), L'\t', L' ');
    SIZE size{};
    GetTextExtentPoint32W(dc, drawn.c_str(), static_cast<int>(drawn.size()), &size);
    return size.cx;
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string Repeated(std::u16string_view piece, size_t length) {
    std::u16string text;
    while (text.size() < length) {
        text += piece;
    }
    return text.substr(0, length);
}

struct Case {
    const char* name;
    std::u16string text;
    int width;
};

TEST(Win32RowMeasure, EveryRowFitsAndTheNextWordOrCharacterWouldNot) {
    const Case cases[] = {
        {"a 2,000-byte record without spaces",
         Repeated(u"000001,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 2000), 409},
        {"the same in a narrow view", Repeated(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 300), 37},
        {"words of a record",
         Repeated(u"$GPGGA,081510.00,5222.2126,N 00453.7100,E 1 08 0.9,12.4,M ", 600), 409},
        {"narrow letters and wide ones", Repeated(u"iiii WWWW il1| MW@% ", 400), 120},
        {"tabs measured as spaces", Repeated(u"N52.37\tE004.89\t", 300), 150},
        {"a view narrower than a character", u"WWW iii", 1},
        {"letters outside the table", Repeated(u"caf\u00E9 na\u00EFve \u00C5ngstr\u00F6m ", 300),
         150},
    };
    HFONT font = CreateSansFont(13, false);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    for (const Case& c : cases) {
        TGdiRowMeasure measure;
        measure.Reset(font, c.width);
        std::vector<size_t> breaks{0};
        WrapRows(DrawnText(c.text), measure, breaks);
        ASSERT_GT(breaks.size(), 1u) << c.name << ": no row was broken";
        for (size_t i = 0; i < breaks.size(); ++i) {
            const size_t begin = breaks[i];
            const size_t end = i + 1 < breaks.size() ? breaks[i + 1] : c.text.size();
            ASSERT_LT(begin, end) << c.name << ", row " << i;
            size_t kept = end;  // a space at the end may hang over the width
            while (kept > begin + 1 && IsSpace(c.text[kept - 1])) {
                --kept;
            }
            const std::u16string_view text(c.text);
            if (kept - begin > 1) {
                EXPECT_LE(GdiExtent(dc, text.substr(begin, kept - begin)), c.width)
                    << c.name << ", row " << i;
            }
            if (end == c.text.size()) {
                continue;
            }
            size_t more = end + 1;  // within a word, the next character
            if (IsSpace(c.text[end - 1])) {
                while (more < c.text.size() && !IsSpace(c.text[more])) {
                    ++more;  // the next word
                }
            }
            EXPECT_GT(GdiExtent(dc, text.substr(begin, more - begin)), c.width)
                << c.name << ", row " << i << " would have held more";
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
}

}  // namespace

/*
 * Checks where lines break into rows and how a transcript converts between rows, positions and x.
 * A measure with fixed letter widths makes each expected number countable by hand. The first test
 * calls the wrapping directly through Breaks, while the others add text to a transcript and ask it
 * for the results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transcript/fixed_measure.h"
#include "transcript/wrap.h"

namespace {

// Each break is the offset in the line at which a further row starts, so n breaks mean n + 1 rows
// and a line that fits gives an empty list.
std::vector<size_t> Breaks(std::u16string_view shown, const IRowMeasure& measure) {
    std::vector<size_t> breaks;
    WrapRows(DrawnText(shown), measure, breaks);
    return breaks;
}

// Rows of ten columns; 'W' takes two.
TEST(Wrap, BreaksAfterTheLastSpaceThatFitsOrAnywhereInALongWord) {
    const TFixedMeasure measure(10, {{u'W', 2}});
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<size_t> breaks;
    };
    // In "one two three four" the word "three" would end at column 13, so the row ends after the
    // space before it, at 8. After "a " the long word starts a row at 2 and fills ten columns up
    // to 12. The surrogate pair would straddle column 10, so the break moves back to 9.
    const Case cases[] = {
        {"an empty line", u"", {}},
        {"a line that fits", u"short", {}},
        {"a line exactly one row wide", u"abcdefghij", {}},
        {"a space just past the width hangs over it", u"words that wrap", {11}},
        {"after the last space that fits", u"one two three four", {8}},
        {"two spaces past the width: one hangs", u"abcdefghij  k", {11}},
        {"a word longer than a row, anywhere", std::u16string(25, u'x'), {10, 20}},
        {"a long word after a short one", u"a bcdefghijklmnop", {2, 12}},
        {"a space at a row's start is no place to break", u" abcdefghijklm", {10}},
        {"tabs wrap as spaces", u"alpha\tbeta\tgamma", {11}},
        {"never between the halves of a pair", u"aaaaaaaaa\U0001F6F0bc", {9}},
        {"wide letters fill a row sooner", u"WWWWWW", {5}},
        {"a letter wider than the row still takes one", u"WWW", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Breaks(c.text, measure), c.breaks) << c.name;
    }
    // Each row has to take at least one letter even when none fits, or wrapping would make no
    // progress.
    const TFixedMeasure narrow(1, {{u'W', 2}});
    EXPECT_EQ(Breaks(u"WWW", narrow), (std::vector<size_t>{1, 2}))
        << "a row narrower than a letter holds one";
}

// A block of several records, split at its CR LF: every line wraps on its own, an empty line
// takes one row, and the rows follow each other.
TEST(Wrap, EachLineOfABlockWrapsOnItsOwn) {
    TTestTranscript x;
    x.t.Add("words that wrap\r\n\r\n" + std::string(25, 'x') + "\r\nend");
    ASSERT_EQ(x.t.Text().LineCount(), 4u);
    x.t.MeasureRows();
    // Rows 0 and 1 hold the first line, row 2 the empty one, rows 3 to 5 the 25 letters and row 6
    // the end. CR LF counts as one position, so the empty line starts at 16.
    EXPECT_EQ(x.t.RowCount(), 2u + 1u + 3u + 1u);
    const size_t empty = x.t.Text().LineStart(1);
    EXPECT_EQ(x.t.RowBounds(0), TRange(0, 11));
    EXPECT_EQ(x.t.RowBounds(11), TRange(11, 16)) << "\"wrap\" with its line end";
    EXPECT_EQ(x.t.RowBounds(empty), TRange(empty, empty + 1));
    EXPECT_EQ(x.t.RowStart(2), 3u);
    EXPECT_EQ(x.t.Row(5).line, 2u);
    // A row's begin counts from the start of its own line: the third row of the 25 letters starts
    // at 20, though two lines come before it.
    EXPECT_EQ(x.t.Row(5).begin, 20u);
}

TEST(Wrap, APlaceInARowIsFoundFromTheWidthsOfItsRuns) {
    TUtf8OrLatin1 decoder;
    // With 'W' four columns wide, its middle is at x 3, so 2.9 gives the position before it and
    // 3.1 the one after. An x left of the row gives 0, and one past its end gives 5.
    const TFixedMeasure measure(10, {{u'W', 4}});
    TTranscript t(decoder, measure);
    t.Add("aWb\tc");
    struct Case {
        double x;
        size_t position;
    };
    // Edges at 0, 1, 5, 6, 7, 8.
    const Case cases[] = {{-3, 0},  {0.4, 0}, {0.6, 1}, {2.9, 1}, {3.1, 2},
                          {5.6, 3}, {6.6, 4}, {7.6, 5}, {40, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.PositionAtRow(0, c.x), c.position) << "x " << c.x;
    }
    EXPECT_EQ(t.XOf(2), 5);
    EXPECT_EQ(t.XOf(4), 7) << "the tab as wide as a space";
    TTranscript pair(decoder, measure);
    // The four UTF-8 bytes become two UTF-16 units at positions 1 and 2, so 2 would cut the
    // character in half.
    pair.Add("a\xF0\x9F\x9B\xB0z");
    EXPECT_NE(pair.PositionAtRow(0, 1.9), 2u) << "never between the halves of a pair";
}

}  // namespace

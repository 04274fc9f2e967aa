#include <gtest/gtest.h>

#include <string>

#include "transcript/fixed_measure.h"
#include "transcript/wheel.h"

namespace {

TEST(TranscriptText, KeepsTheBytesAndIndexesTheLinesTheyShow) {
    TTestTranscript x;
    x.t.Add("alpha");
    x.t.Add("beta\r\ngamma");  // a block of records brings several lines at once
    x.t.Add("");
    EXPECT_EQ(x.t.Text().Bytes(), "alpha\r\nbeta\r\ngamma\r\n\r\n");
    ASSERT_EQ(x.t.Text().LineCount(), 4u);
    EXPECT_EQ(x.t.Text().Line(1), "beta");
    EXPECT_EQ(x.t.Text().Line(3), "");
    EXPECT_EQ(x.t.Shown(0, x.t.Length()), u"alpha\nbeta\ngamma\n\n");
    EXPECT_EQ(x.t.Shown(3, 8), u"ha\nbe");
    EXPECT_EQ(x.t.Text().LineAt(5), 0u) << "a line's '\\n' belongs to it";
    EXPECT_EQ(x.t.Text().LineAt(6), 1u);
    EXPECT_EQ(x.t.Text().LineAt(x.t.Length()), 3u);
    x.t.Clear();
    EXPECT_EQ(x.t.Length(), 0u);
    EXPECT_EQ(x.t.Text().Bytes(), "");
    EXPECT_EQ(x.t.Text().LineCount(), 0u);
}

TEST(TranscriptText, PositionsCountTheShownUnitsNotTheBytes) {
    TTestTranscript x;
    x.t.Add("caf\xC3\xA9");            // UTF-8: 5 bytes, 4 units
    x.t.Add("\xF0\x9F\x9B\xB0 ok");    // a code point past U+FFFF: two units
    x.t.Add("caf\xC3\xA9 \xE9t\xE9");  // not UTF-8: byte by byte, as Latin-1
    x.t.Add("tab\there\x01");          // a control byte shows as U+FFFD, the tab as itself
    const auto& text = x.t.Text();
    EXPECT_EQ(text.LineStart(1), 5u);
    EXPECT_EQ(text.LineLength(1), 5u);
    EXPECT_EQ(text.LineStart(2), 11u);
    EXPECT_EQ(text.ShownLine(2), u"caf\u00C3\u00A9 \u00E9t\u00E9");
    EXPECT_EQ(text.ShownLine(3), u"tab\there\uFFFD");
    EXPECT_EQ(x.t.Length(), 5u + 6u + 10u + 10u);
    EXPECT_EQ(x.t.Shown(3, 7), u"\u00E9\n\U0001F6F0");
}

// "Copy all" takes the text as the box holds it and "Save" writes the bytes: both every line
// with its end, the last one too. Save adds one more CR LF of its own.
TEST(TranscriptText, CopyAllAndSaveTakeEveryLineWithItsEnd) {
    TTestTranscript x;
    EXPECT_EQ(x.t.AllText(), u"");
    EXPECT_EQ(x.t.Text().Bytes(), "");
    x.t.Add("A");
    x.t.Add("caf\xC3\xA9\r\n");
    EXPECT_EQ(x.t.AllText(), u"A\ncaf\u00E9\n\n");
    EXPECT_EQ(x.t.Text().Bytes(), "A\r\ncaf\xC3\xA9\r\n\r\n");
    x.t.Select(1, 1);
    EXPECT_EQ(x.t.AllText(), u"A\ncaf\u00E9\n\n") << "whatever is selected";
}

TEST(TranscriptRows, AddingMeasuresNothingAndTheRowsComeWhenAskedFor) {
    TTestTranscript x;
    x.t.Add("one");
    x.t.Add(std::string(25, 'x'));  // three rows of ten
    x.t.Add("two");
    EXPECT_EQ(x.measure.runsMeasured, 0u);
    EXPECT_FALSE(x.t.RowsMeasured());
    EXPECT_EQ(x.t.EstimatedRowCount(), 3u) << "one row a line until measured";
    x.t.MeasureRows();
    EXPECT_EQ(x.t.RowCount(), 5u);
    EXPECT_TRUE(x.t.RowsMeasured());
    EXPECT_EQ(x.t.RowStart(2), 4u);
    EXPECT_EQ(x.t.LineAtRow(3), 1u);
    EXPECT_EQ(x.t.LineAtRow(99), 2u) << "rows past the end belong to the last line";
    // A new width measures again, only when asked.
    x.t.Remeasure();
    x.t.Add("three");
    EXPECT_EQ(x.t.EstimatedRowCount(), 4u);
    x.t.MeasureRows();
    EXPECT_EQ(x.t.RowCount(), 6u);
}

// Lines of 1 to 4 rows, in a transcript of 120.
void AddVariedLines(TTranscript& t) {
    for (int i = 0; i < 120; ++i) {
        t.Add(std::string(static_cast<size_t>(1 + i * 7 % 37), 'v'));
    }
}

// What a view shows is measured first, the rest at idle and in any order; the rows come out
// the same as if every line had been measured in turn.
TEST(TranscriptRows, LinesMeasuredInAnyOrderGiveTheRowsOfAllMeasuredInTurn) {
    TTestTranscript all;
    AddVariedLines(all.t);
    all.t.MeasureRows();
    TTestTranscript x;
    AddVariedLines(x.t);
    x.t.MeasureLastRows(6);
    EXPECT_FALSE(x.t.RowsMeasured());
    EXPECT_LT(x.measure.runsMeasured, 40u) << "only the lines of the last rows";
    const size_t last = x.t.Text().LineCount() - 1;
    EXPECT_EQ(x.t.RowCount() - x.t.RowStart(last), all.t.RowCount() - all.t.RowStart(last));
    EXPECT_LT(x.t.RowCount(), all.t.RowCount()) << "the lines above count one row each";
    x.t.MeasureRowsFrom(50, 10);
    EXPECT_TRUE(x.t.MeasureSomeRows(30)) << "lines are left";
    const TRowSpan row = x.t.Row(200);  // measures the line it lands on
    EXPECT_LE(row.begin, row.end);
    while (x.t.MeasureSomeRows(7)) {
    }
    EXPECT_TRUE(x.t.RowsMeasured());
    for (size_t line = 0; line <= last + 1; ++line) {
        ASSERT_EQ(x.t.RowStart(line), all.t.RowStart(line)) << "line " << line;
    }
    x.t.Add("more");
    EXPECT_FALSE(x.t.RowsMeasured()) << "a line added is not measured";
    EXPECT_EQ(x.t.RowCount(), all.t.RowCount() + 1);
    x.t.Clear();
    EXPECT_EQ(x.t.RowCount(), 0u);
    EXPECT_TRUE(x.t.RowsMeasured());
}

TEST(TranscriptRows, EveryRowOfEveryLineIsReachedOnceAndInOrder) {
    TTestTranscript x;
    x.t.Add("short");
    x.t.Add("words that wrap at the spaces between them");
    x.t.Add(std::string(37, 'n'));
    x.t.Add("");
    size_t next = 0;
    for (size_t row = 0; row < x.t.RowCount(); ++row) {
        const TRowSpan span = x.t.Row(row);
        const size_t begin = x.t.Text().LineStart(span.line) + span.begin;
        ASSERT_EQ(begin, next) << "row " << row;
        EXPECT_EQ(x.t.RowBounds(begin).first, begin);
        next = x.t.RowBounds(begin).second;
        if (begin == x.t.Length()) {
            break;
        }
    }
    EXPECT_EQ(next, x.t.Length());
    EXPECT_EQ(x.t.RowBounds(6), TRange(6, 17)) << "\"words that \" with its space";
    EXPECT_EQ(x.t.RowBounds(17), TRange(17, 25)) << "\"wrap at \"";
    EXPECT_EQ(x.t.PositionAtRow(x.t.RowCount(), 0), x.t.Length());
}

TEST(Wheel, StepsSmallerThanANotchAddUp) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        int rows;
    };
    const Case cases[] = {
        {"two notches down", {-120, -120}, -6},
        {"six third-notches down", {-40, -40, -40, -40, -40, -40}, -6},
        {"a fifth of a notch is less than a row", {-24}, 0},
        {"five fifths make a notch", {-24, -24, -24, -24, -24}, -3},
        {"a turn back drops what was carried", {-100, 20, 20}, -1},
        {"up", {120}, 3},
    };
    for (const auto& c : cases) {
        TWheel wheel;
        int rows = 0;
        for (int delta : c.deltas) {
            rows += wheel.Rows(delta, 3);
        }
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

}  // namespace

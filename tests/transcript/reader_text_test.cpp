// The transcript as screen readers read it: one text and one scheme of offsets, words as a
// reader moves by them, and the caret that follows the end.

#include <gtest/gtest.h>

#include <string>

#include "transcript/fixed_measure.h"
#include "transcript/reader_text.h"
#include "transcript/view_top.h"

namespace {

// Three lines, the second wrapped on three rows of ten: positions and CR LF offsets part by
// one a line.
struct ReaderText : ::testing::Test {
    ReaderText() {
        x.t.Add("alpha beta");
        x.t.Add(std::string(10, 'a') + std::string(10, 'b') + std::string(5, 'c'));
        x.t.Add("gamma");
    }
    TTestTranscript x;
    TReaderText crlf{x.t, TLineEnd::CrLf};
    TReaderText lf{x.t, TLineEnd::Lf};
    static constexpr size_t kLong = 11;  // where the wrapped line starts, in positions
};

TEST_F(ReaderText, CrLfTextIsTheBoxTextAndItsOffsetsCountBothUnits) {
    const std::u16string box =
        u"alpha beta\r\naaaaaaaaaabbbbbbbbbbccccc\r\ngamma\r\n";  // as WM_GETTEXT gives it
    EXPECT_EQ(crlf.Length(), box.size());
    EXPECT_EQ(crlf.Text(0, crlf.Length()), box);
    EXPECT_EQ(lf.Text(0, lf.Length()), x.t.AllText());
    struct Case {
        const char* what;
        size_t position;
        size_t offset;
    };
    const Case cases[] = {
        {"the start", 0, 0},
        {"a line's end is its CR", 10, 10},
        {"the next line begins after the LF", kLong, 12},
        {"inside the third line", kLong + 26 + 2, 12 + 27 + 2},
        {"the end", x.t.Length(), box.size()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crlf.OffsetOf(c.position), c.offset) << c.what;
        EXPECT_EQ(crlf.PositionAt(c.offset), c.position) << c.what;
        EXPECT_EQ(box.substr(c.offset, 3), crlf.Text(c.offset, c.offset + 3)) << c.what;
        EXPECT_EQ(lf.OffsetOf(c.position), c.position) << c.what;
    }
    EXPECT_EQ(crlf.PositionAt(11), 10u) << "between CR and LF is the line end";
    EXPECT_EQ(crlf.Text(11, 14), u"\naa") << "a text may begin at the LF";
    EXPECT_EQ(crlf.Text(9, 11), u"a\r") << "and end at the CR";
    EXPECT_EQ(crlf.Text(5, 5), u"");
    EXPECT_EQ(crlf.Text(40, 999), u"amma\r\n");
}

TEST_F(ReaderText, PiecesAreTheModelsInOffsetsAndALineEndIsOneCharacter) {
    struct Case {
        const char* what;
        size_t offset;
        TPiece piece;
        TRange crlf;
    };
    const Case cases[] = {
        {"a character", 1, TPiece::Character, {1, 2}},
        {"CR LF as one character", 10, TPiece::Character, {10, 12}},
        {"from its LF too", 11, TPiece::Character, {10, 12}},
        {"a line with its CR LF", 14, TPiece::Line, {12, 39}},
        {"a row of the wrapped line", 12 + 12, TPiece::Row, {22, 32}},
        {"its last row with the line end", 12 + 22, TPiece::Row, {32, 39}},
        {"everything", 3, TPiece::All, {0, 46}},
        {"at the end", 46, TPiece::Line, {46, 46}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crlf.Piece(c.offset, c.piece), c.crlf) << c.what;
    }
    EXPECT_EQ(crlf.PieceBefore(14, TPiece::Line), TRange(0, 12));
    EXPECT_EQ(crlf.PieceAfter(3, TPiece::Line), TRange(12, 39));
    EXPECT_EQ(crlf.PieceAfter(40, TPiece::Line), std::nullopt);
    EXPECT_EQ(lf.Piece(14, TPiece::Line), TRange(kLong, kLong + 26));
}

TEST(ReaderWords, StopAtEachWordsStartWithDecimalsWholeAndMarksAfterTheirWord) {
    TTestTranscript x;
    x.t.Add("$GPRMC,123519,A,4807.038,N");
    x.t.Add("Start... 12/16/26 10:00:00");
    x.t.Add("  N52.37021,E004.89210 ");
    x.t.Add("");
    x.t.Add("--- caf\xC3\xA9!");
    const TReaderText reader(x.t, TLineEnd::CrLf);
    const std::vector<std::u16string> expected[] = {
        {u"$GPRMC,", u"123519,", u"A,", u"4807.038,", u"N\r\n"},
        {u"Start... ", u"12/", u"16/", u"26 ", u"10:", u"00:", u"00\r\n"},
        {u"  N52.37021,", u"E004.89210 \r\n"},
        {u"\r\n"},
        {u"--- caf\u00E9!\r\n"},
    };
    // Word by word from the start, as a reader moves.
    size_t offset = 0;
    for (const auto& line : expected) {
        for (const std::u16string& word : line) {
            const TRange piece = reader.Piece(offset, TPiece::Word);
            EXPECT_EQ(piece.first, offset);
            EXPECT_EQ(reader.Text(piece.first, piece.second), word) << "at " << offset;
            // Every offset inside a word reads that word.
            EXPECT_EQ(reader.Piece(piece.second - 1, TPiece::Word), piece) << "at " << offset;
            offset = piece.second;
        }
    }
    EXPECT_EQ(offset, reader.Length());
    EXPECT_EQ(reader.PieceAfter(0, TPiece::Word), TRange(7, 14));
    EXPECT_EQ(reader.PieceBefore(7, TPiece::Word), TRange(0, 7));
    // A double click still takes the word alone.
    EXPECT_EQ(x.t.Shown(x.t.WordAt(1).first, x.t.WordAt(1).second), u"GPRMC");
}

TEST(Caret, FollowsTheEndUntilTheUserPutsItElsewhere) {
    TTestTranscript x;
    struct Step {
        const char* what;
        void (*act)(TTranscript&);
        bool followed;
    };
    x.t.Add("Start... 12/16/26 10:00:00");
    EXPECT_TRUE(x.t.FollowEnd());
    EXPECT_EQ(x.t.Position(), x.t.Length()) << "after a download's first line";
    EXPECT_FALSE(x.t.HasSelection());
    EXPECT_FALSE(x.t.FollowEnd()) << "already there";
    const Step steps[] = {
        {"a press at the start", [](TTranscript& t) { t.Press(0, false); }, false},
        {"a press past the end puts it back", [](TTranscript& t) { t.Press(t.Length(), false); },
         true},
        {"a selection stays", [](TTranscript& t) { t.Select(2, 5); }, false},
        {"a caret put at the end", [](TTranscript& t) { t.Select(t.Length(), t.Length()); }, true},
        {"a selection up to the end stays", [](TTranscript& t) { t.Select(3, t.Length()); }, false},
        {"a clear", [](TTranscript& t) { t.Clear(); }, true},
    };
    for (const Step& step : steps) {
        step.act(x.t);
        const size_t before = x.t.Position(), anchor = x.t.Anchor();
        x.t.Add("N52.37021,E004.89210");
        x.t.FollowEnd();
        if (step.followed) {
            EXPECT_EQ(x.t.Position(), x.t.Length()) << step.what;
            EXPECT_EQ(x.t.Anchor(), x.t.Length()) << step.what;
        } else {
            EXPECT_EQ(x.t.Position(), before) << step.what;
            EXPECT_EQ(x.t.Anchor(), anchor) << step.what;
        }
    }
    const TReaderText reader(x.t, TLineEnd::CrLf);
    EXPECT_EQ(reader.Caret(), reader.Length()) << "a reader finds the caret after the last line";
}

// A view at the end of a download: the long line at the start is not measured yet, and counts
// one row. A reader asking about it measures it; the view's top rows still show what they did.
TEST(ViewTop, APointInTheTopRowsReadsWhatTheViewShowsAfterRowsAboveAreMeasured) {
    TTestTranscript x;
    x.t.Add(std::string(40, 'x'));  // four rows of ten
    for (int i = 0; i < 30; ++i) {
        x.t.Add("line " + std::to_string(i));
    }
    TViewTop top(x.t);
    top = 20;
    const size_t shown = x.t.Text().LineStart(20);
    ASSERT_EQ(PositionInView(x.t, top, 0.5, 0), shown);
    struct Case {
        const char* what;
        double rowsDown;
        size_t position;
    };
    const Case cases[] = {
        {"the top row", 0.5, shown},
        {"the view's margin above it", -0.2, shown},
        {"the row below", 1.0, x.t.Text().LineStart(21)},
        {"halfway down the third row", 2.5, x.t.Text().LineStart(22)},
    };
    const TReaderText reader(x.t, TLineEnd::CrLf);
    reader.Piece(0, TPiece::Row);  // measures the long line
    EXPECT_EQ(x.t.RowStart(1), 4u) << "the long line is measured";
    EXPECT_EQ(top.Row(), 23u) << "the top stays on its line";
    for (const Case& c : cases) {
        EXPECT_EQ(PositionInView(x.t, top, c.rowsDown, 0), c.position) << c.what;
    }
    // A clear leaves the top at the start.
    x.t.Clear();
    EXPECT_EQ(top.Row(), 0u);
    top = 0;
    x.t.Add("again");
    EXPECT_EQ(PositionInView(x.t, top, 0, 0), 0u);
}

}  // namespace

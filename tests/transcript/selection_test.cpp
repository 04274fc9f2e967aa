/*
 * Checks how the caret and the selection move through wrapped text, by key, by mouse and by the
 * pieces a screen reader asks for. Press sets the anchor and the caret, Move and DragTo then shift
 * the caret alone, and the selected text is what lies between the two. A position where a line
 * wraps is both the end of one row and the start of the next, so the transcript also keeps a flag,
 * Upstream, that tells which of them the caret is on.
 */
#include <gtest/gtest.h>

#include <string>

#include "transcript/fixed_measure.h"

namespace {

// "alpha beta" on one row; a line of 25 without a space on three rows of ten; "gamma".
struct Selection : ::testing::Test {
    // The lines start at 0, 11 and 37, each '\n' counting as one position, and the text is 43
    // long. The rows are numbered 0 to 4, with the wrapped line on 1 to 3.
    Selection() {
        x.t.Add("alpha beta");
        x.t.Add(std::string(10, 'a') + std::string(10, 'b') + std::string(5, 'c'));
        x.t.Add("gamma");
    }
    std::u16string Selected() const { return x.t.SelectedText(); }
    TTestTranscript x;
    static constexpr size_t kLong = 11;  // where the wrapped line starts
};

TEST_F(Selection, ShiftEndStaysOnItsRowAndShiftHomeGoesBackToItsStart) {
    x.t.Press(kLong + 2, false);
    x.t.Move(TMove::RowEnd, 5);
    EXPECT_EQ(Selected(), u"aaaaaaaa");
    EXPECT_TRUE(x.t.Upstream()) << "the end of the first row, not the start of the second";
    EXPECT_EQ(x.t.RowNumberOf(x.t.Position(), x.t.Upstream()), 1u);
    x.t.Move(TMove::RowEnd, 5);
    EXPECT_EQ(Selected(), u"aaaaaaaa") << "a second Shift+End stays too";
    // The caret is at kLong + 10, also the start of the second row. It goes back to kLong only
    // because Upstream keeps it on the first, and the selection then runs backwards from the
    // anchor at kLong + 2.
    x.t.Move(TMove::RowStart, 5);
    EXPECT_EQ(x.t.SelectionStart(), kLong);
    EXPECT_EQ(x.t.SelectionEnd(), kLong + 2);
    // From the middle row: its end, then its start.
    x.t.Press(kLong + 13, false);
    x.t.Move(TMove::RowEnd, 5);
    EXPECT_EQ(Selected(), u"bbbbbbb");
    x.t.Move(TMove::RowStart, 5);
    EXPECT_EQ(Selected(), u"bbb");
    EXPECT_EQ(x.t.Position(), kLong + 10);
    // On the last row, the end is the line's end, before its '\n'.
    x.t.Press(kLong + 21, false);
    x.t.Move(TMove::RowEnd, 5);
    EXPECT_EQ(Selected(), u"cccc");
    EXPECT_FALSE(x.t.Upstream());
}

// The space after "that" is the eleventh unit of a row ten columns wide and still belongs to it,
// so the row ends at 11, where "wrap" begins. A repeated RowEnd must not run on to the end of
// "wrap".
TEST_F(Selection, ShiftEndAfterAWordWrapEndsTheRowAfterItsSpace) {
    TTestTranscript y;
    y.t.Add("words that wrap");  // "words that " | "wrap"
    y.t.Press(1, false);
    y.t.Move(TMove::RowEnd, 5);
    EXPECT_EQ(y.t.SelectedText(), u"ords that ");
    y.t.Move(TMove::RowEnd, 5);
    EXPECT_EQ(y.t.SelectedText(), u"ords that ");
    y.t.Move(TMove::RowStart, 5);
    EXPECT_EQ(y.t.SelectedText(), u"w");
}

TEST_F(Selection, ArrowsAndPagesKeepTheColumnAcrossRowsAndLines) {
    struct Case {
        const char* name;
        size_t from;
        TMove move;
        size_t to;
    };
    // The column is counted from the start of the row: kLong + 23 is column 3 of the last wrapped
    // row, so down leads to column 3 of "gamma", kLong + 29. With no row above or below, the caret
    // goes to the start or the end of the text.
    const Case cases[] = {
        {"down from the first line", 3, TMove::NextRow, kLong + 3},
        {"down a wrapped row", kLong + 3, TMove::NextRow, kLong + 13},
        {"down off the last row of the long line", kLong + 23, TMove::NextRow, kLong + 26 + 3},
        {"up from the first row", 3, TMove::PreviousRow, 0},
        {"down from the last row", kLong + 26 + 2, TMove::NextRow, kLong + 26 + 6},
        {"a page of three rows", 2, TMove::NextPage, kLong + 22},
        {"a page back", kLong + 22, TMove::PreviousPage, 2},
        {"right over a line end", 10, TMove::NextChar, 11},
        {"left at the start", 0, TMove::PreviousChar, 0},
        {"to the end", 4, TMove::TextEnd, kLong + 26 + 6},
        {"to the start", kLong + 4, TMove::TextStart, 0},
    };
    for (const auto& c : cases) {
        x.t.Press(c.from, false);
        // The 3 is the rows in a page and matters only to the page moves: from row 0, column 2, a
        // page down lands on row 3, column 2, which is kLong + 22.
        x.t.Move(c.move, 3);
        EXPECT_EQ(x.t.Position(), c.to) << c.name;
        EXPECT_EQ(x.t.Anchor(), c.from) << c.name;
    }
}

TEST_F(Selection, DownFromARowEndStaysAtTheRowEnds) {
    x.t.Press(kLong + 2, false);
    x.t.Move(TMove::RowEnd, 3);
    x.t.Move(TMove::NextRow, 3);
    EXPECT_EQ(x.t.Position(), kLong + 20);
    // The position alone proves little, as moving down from the start of the second row would also
    // give kLong + 20. Were the flag lost, the next RowEnd would go on to the third row's end,
    // kLong + 25.
    EXPECT_TRUE(x.t.Upstream());
    x.t.Move(TMove::RowEnd, 3);
    EXPECT_EQ(x.t.Position(), kLong + 20) << "still the second row's end";
}

TEST_F(Selection, MouseSelectsRangesWordsAndLines) {
    x.t.Press(6, false);
    EXPECT_FALSE(x.t.HasSelection()) << "a click alone selects nothing";
    x.t.DragTo(kLong + 15);
    EXPECT_EQ(Selected(), u"beta\naaaaaaaaaabbbbb");
    x.t.Press(kLong + 26 + 3, true);  // Shift+click: the anchor stays
    EXPECT_EQ(Selected(), u"beta\naaaaaaaaaabbbbbbbbbbccccc\ngam");
    x.t.SelectWordAt(kLong + 26 + 2);
    EXPECT_EQ(Selected(), u"gamma");
    // Position 5 is the space between the two words, which counts as a word of its own.
    x.t.SelectWordAt(5);
    EXPECT_EQ(Selected(), u" ");
    // The line is selected without its '\n', unlike TPiece::Line, which includes it.
    x.t.SelectLineAt(2);
    EXPECT_EQ(Selected(), u"alpha beta");
    EXPECT_TRUE(x.t.SelectAll());
    EXPECT_EQ(Selected(), x.t.Shown(0, x.t.Length()));
    EXPECT_FALSE(x.t.SelectAll()) << "no change";
}

TEST(Words, DecimalsStayWholeAndMarksStandAlone) {
    TTestTranscript x;
    x.t.Add("N52.37021,E004.89 caf\xC3\xA9!");
    struct Case {
        size_t at;
        std::u16string word;
    };
    // The comma at 9 splits the two numbers while the points inside them do not, and the line end
    // at 23 is a word by itself.
    const Case cases[] = {
        {0, u"N52.37021"}, {4, u"N52.37021"},  {9, u","},  {12, u"E004.89"},
        {17, u" "},        {19, u"caf\u00E9"}, {22, u"!"}, {23, u"\n"},
    };
    for (const auto& c : cases) {
        const TRange word = x.t.WordAt(c.at);
        EXPECT_EQ(x.t.Shown(word.first, word.second), c.word) << "at " << c.at;
    }
}

TEST_F(Selection, ScreenReaderPiecesReadFromTheStoredLines) {
    struct Case {
        const char* name;
        size_t offset;
        TPiece piece;
        TRange at;
    };
    // Line and row pieces take in the '\n' that ends them, but the word "beta" stops before it at
    // 10. At the end of the text the piece is empty, not missing.
    const Case cases[] = {
        {"a word", 7, TPiece::Word, {6, 10}},
        {"a line with its end", 12, TPiece::Line, {kLong, kLong + 26}},
        {"a row of a wrapped line", kLong + 12, TPiece::Row, {kLong + 10, kLong + 20}},
        {"its last row with the line end", kLong + 22, TPiece::Row, {kLong + 20, kLong + 26}},
        {"a character", 1, TPiece::Character, {1, 2}},
        {"everything", 8, TPiece::All, {0, kLong + 26 + 6}},
        {"at the end", kLong + 26 + 6, TPiece::Word, {kLong + 32, kLong + 32}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(x.t.Piece(c.offset, c.piece), c.at) << c.name;
    }
    EXPECT_EQ(x.t.PieceBefore(kLong + 12, TPiece::Row), TRange(kLong, kLong + 10));
    EXPECT_EQ(x.t.PieceAfter(7, TPiece::Line), TRange(kLong, kLong + 26));
    // With no line before the first or after the last there is no piece at all, rather than an
    // empty range.
    EXPECT_EQ(x.t.PieceBefore(3, TPiece::Line), std::nullopt);
    EXPECT_EQ(x.t.PieceAfter(kLong + 28, TPiece::Line), std::nullopt);
}

// The four bytes show as two units at 1 and 2, so 'z' is at 3 and a step of one character has to
// cross both. A caret at 2 would cut the pair in half.
TEST(Surrogates, AreNeverSplit) {
    TTestTranscript x;
    x.t.Add("a\xF0\x9F\x9B\xB0z");
    x.t.Press(1, false);
    x.t.Move(TMove::NextChar, 1);
    EXPECT_EQ(x.t.Position(), 3u);
    x.t.Move(TMove::PreviousChar, 1);
    EXPECT_EQ(x.t.Position(), 1u);
    EXPECT_EQ(x.t.Piece(1, TPiece::Character), TRange(1, 3));
}

}  // namespace

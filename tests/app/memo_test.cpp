// The transcript as a text box: rows that can all be scrolled into view, selection by mouse and
// keyboard, the bytes shown and saved, and what a screen reader is told.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/form1.h"
#include "app/qt/memo.h"
#include "support/scripted_form.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

// The transcript as the window builds it: its place, font and colours.
class TextBox : public testing::Test {
protected:
    // The members are built in the order of their declaration: the form needs dialogs, and memo
    // refers to a box that the form owns. Showing the window and running the events gives the view
    // its real size, on which the wrapping and the scroll range depend.
    TextBox() : form(MakeScriptedForm(dialogs)), memo(*form->Memo1) {
        form->show();
        QApplication::processEvents();
    }
    void Add(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            memo.LinesAdd(line);
        }
        // Layout, painting and the news to screen readers may wait for the event loop, so it runs
        // once here before the test looks at the result.
        QApplication::processEvents();
    }
    // Where a click lands on the character at `position`.
    QPoint At(size_t position) const {
        // One pixel inside the left edge puts the caret before the character; a click in its right
        // half could count as the place after it. The point holds for the current scroll position,
        // so scroll first and call this afterwards.
        const QRect r = memo.CharacterRect(position);
        return QPoint(r.left() + 1, r.center().y());
    }
    bool InView(size_t position) const {
        // The whole box must lie inside the viewport, so a row cut off at the top or bottom does
        // not count as in view.
        return memo.viewport()->rect().contains(memo.CharacterRect(position));
    }
    // Some scroll position shows the character in full.
    bool Reachable(size_t position) {
        // Leaves the bar at the position that was found, or at the maximum if there was none, so
        // callers set the bar themselves before they rely on it.
        QScrollBar* bar = memo.verticalScrollBar();
        for (int v = bar->minimum(); v <= bar->maximum(); ++v) {
            bar->setValue(v);
            if (InView(position)) {
                return true;
            }
        }
        return false;
    }
    // Dark pixels, that is text, inside the character's box on screen.
    bool Drawn(size_t position) {
        const QImage shot = memo.viewport()->grab().toImage();
        // Cutting the box to the picture keeps pixel() within its bounds; a character outside the
        // view gives an empty box, no loop runs and the answer is false.
        const QRect box = memo.CharacterRect(position) & shot.rect();
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (QColor(shot.pixel(x, y)).lightness() < 100) {
                    return true;
                }
            }
        }
        return false;
    }
    QString Copied() {
        // Emptied first, so a copy that takes nothing gives "" and not the text of an earlier
        // copy.
        QApplication::clipboard()->clear();
        QTest::keySequence(&memo, QKeySequence::Copy);
        return QApplication::clipboard()->text();
    }

    // Must stay declared before form: making the form sets this pointer, and an initializer that
    // ran later would put it back to null.
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TForm1> form;
    TMemo& memo;
};

// A block of record text without 0x7C stays one line of 2034 bytes: many rows.
const std::string kLongLine = [] {
    std::string s;
    // The running number makes the pieces differ, so text taken from a wrong row does not compare
    // equal by chance. Items 0 to 213 give 80 + 810 + 1140 = 2030 bytes; item 214 passes the limit
    // and is cut to "N52.".
    for (int i = 0; s.size() < 2034; ++i) {
        s += "N52.37" + std::to_string(i) + ",";
    }
    return s.substr(0, 2034);
}();

// Adds one word at a time until the line wraps and returns the last one that fitted. A line on one
// row ends one past its text because the line end counts: "w0 w1" has 5 characters and its row
// ends at 6. The memo is emptied for each try, so whatever it held is lost.
std::string OneRowFull(TMemo& memo) {
    // The longest run of words that still fits one row of the transcript.
    std::string line;
    for (int i = 0;; ++i) {
        const std::string longer = line + (line.empty() ? "" : " ") + "w" + std::to_string(i);
        memo.Clear();
        memo.LinesAdd(longer);
        if (memo.RowBounds(0).second != longer.size() + 1) {
            break;
        }
        line = longer;
    }
    memo.Clear();
    QApplication::processEvents();
    return line;
}

TEST_F(TextBox, EveryRowOfEveryLineCanBeScrolledIntoView) {
    const std::string full = OneRowFull(memo);
    ASSERT_GT(full.size(), 20u);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> many(40, "2026-12-16,08:15:10,N52.37021");
    std::vector<std::string> manyThenFull = many;
    manyThenFull.push_back(full);
    // The cases differ in where the wrapped line stands, since a scroll range counted in lines
    // instead of rows would come out too short in some of them and not in others.
    const Case cases[] = {
        {"short lines", many},
        {"last line exactly one row", manyThenFull},
        {"a line longer than the view, then short ones", {"one", kLongLine, "two", "three"}},
        {"three short lines, then one longer than the view", {"a", "b", "c", kLongLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo.Clear();
        Add(c.lines);
        // The last position is the line end, which shows nothing, so length - 2 is the last
        // visible character: with "one" alone the length is 4 and position 2 is the "e".
        const size_t length = memo.Transcript().Length();
        // At the bottom, the last character of the last line is drawn in full.
        QScrollBar* bar = memo.verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(InView(length - 2));
        EXPECT_TRUE(Drawn(length - 2));
        // Every row, each found from the end of the one before.
        for (size_t row = 0; row < length; row = memo.RowBounds(row).second) {
            // RowBounds(row).second is the start of the next row, so the walk misses none and ends
            // at the transcript's length.
            ASSERT_TRUE(Reachable(row)) << "row starting at " << row;
        }
    }
}

TEST_F(TextBox, KeysScrollByRows) {
    Add({"a", "b", "c", kLongLine, kLongLine});
    QScrollBar* bar = memo.verticalScrollBar();
    // There must be more than a page below the second row, or PageDown would stop at the maximum
    // and the sum below would not hold.
    ASSERT_GT(bar->maximum(), 1 + bar->pageStep());
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(&memo, Qt::Key_Down);
    EXPECT_EQ(bar->value(), 1);
    QTest::keyClick(&memo, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), 1 + bar->pageStep());
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(InView(memo.Transcript().Length() - 2));
}

TEST_F(TextBox, NewLinesAreFollowedAtTheBottomOnly) {
    Add({"a", "b", "c", kLongLine});
    QScrollBar* bar = memo.verticalScrollBar();
    Add({"after the long line"});
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(InView(memo.Transcript().Length() - 2));
    // Row 3 is away from the bottom, as if the user had scrolled up to read; the next line must
    // not pull the view down.
    bar->setValue(3);
    Add({"and one more"});
    EXPECT_EQ(bar->value(), 3);
}

// The lines of a reply are laid out a little later, after its request; nothing waits for that.
TEST_F(TextBox, TheLinesOfAReplyReachTheViewOnTheirOwnAndTheViewFollowsTheEnd) {
    Add({"a", "b", "c"});
    for (int i = 0; i < 200; ++i) {
        memo.LinesAddBeforeRequest("record " + std::to_string(i));
    }
    memo.LinesAddBeforeRequest(kLongLine);
    memo.ReplyHandled();
    QScrollBar* bar = memo.verticalScrollBar();
    const size_t last = memo.Transcript().Length() - 2;
    EXPECT_TRUE(WaitFor([&] { return bar->maximum() > 200 && InView(last) && Drawn(last); }))
        << "range " << bar->maximum() << ", at " << bar->value();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(TextBox, TheEndKeyTakesTheWaitingLinesOfAReplyAtOnce) {
    for (int i = 0; i < 200; ++i) {
        memo.LinesAddBeforeRequest("record " + std::to_string(i));
    }
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    // Checked right after the key without a wait, so the key's own handling has to lay out the
    // waiting lines before it scrolls.
    EXPECT_TRUE(InView(memo.Transcript().Length() - 2));
}

TEST_F(TextBox, MouseSelectionCopiesWhatIsShownAcrossWrapsAndLineEnds) {
    Add({"alpha beta", kLongLine, "gamma"});
    const QString shown = memo.toPlainText();
    // "alpha beta" has 10 characters and its line end counts as one, so the long line starts at
    // 11. Positions in the memo and indexes into the shown text are the same numbers, which lets
    // shown.mid() give the expected copies.
    const size_t longStart = 11;
    // From "beta" into the third row of the long line, and on to "gam".
    const size_t inRow3 = memo.RowBounds(memo.RowBounds(longStart).second).second + 5;
    // In the line above, the inner RowBounds ends the first row of the long line and the outer one
    // the second, which is where the third row starts; 5 more is a place inside it.
    const size_t gammaStart = longStart + kLongLine.size() + 1;
    QScrollBar* bar = memo.verticalScrollBar();
    // Both ends of the drag have to be in the viewport, because At() gives points for the current
    // scroll position.
    bar->setValue(0);

    QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, At(6));
    QTest::mouseMove(memo.viewport(), At(inRow3));
    QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, At(inRow3));
    // The selection runs up to the released position and does not include the character there.
    EXPECT_EQ(Copied(), shown.mid(6, inRow3 - 6));

    // Shift+click moves the free end; the anchor stays at "beta".
    bar->setValue(bar->maximum());
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::ShiftModifier, At(gammaStart + 3));
    EXPECT_EQ(Copied(), shown.mid(6, gammaStart + 3 - 6));

    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, At(gammaStart + 2));
    EXPECT_EQ(Copied(), "gamma");
    // A third press at the same spot takes the whole line.
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, At(gammaStart + 2));
    EXPECT_EQ(Copied(), "gamma");
    // For "gamma" the word and the line are the same text, so the presses are repeated on "alpha
    // beta", where the double click takes "alpha" and the third press the line without its end.
    bar->setValue(0);
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, At(2));
    EXPECT_EQ(Copied(), "alpha");
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, At(2));
    EXPECT_EQ(Copied(), "alpha beta");
}

TEST_F(TextBox, KeyboardSelectionCopiesWhatIsShown) {
    Add({"alpha beta", "caf\xC3\xA9 \xE9t\xE9", kLongLine});
    const QString shown = memo.toPlainText();
    memo.verticalScrollBar()->setValue(0);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, At(6));
    EXPECT_EQ(Copied(), "") << "a click alone selects nothing";

    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(Copied(), "bet");
    // End stops before the line end, so one more step to the right is needed to cross it, and the
    // End after that reaches the end of the second line.
    QTest::keyClick(&memo, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Copied(), "beta");
    QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&memo, Qt::Key_End, Qt::ShiftModifier);
    // C3 A9 and a lone E9 in one line: not UTF-8, so byte by byte.
    EXPECT_EQ(Copied(), QString::fromUtf8("beta\ncaf\u00C3\u00A9 \u00E9t\u00E9"));
    // Home moves the free end back to the start of the second line while the anchor stays at 6, so
    // what remains is "beta" and the line end.
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(Copied(), "beta\n");

    // Down a row of the wrapped line keeps the place across the row.
    const size_t longStart = 11 + 10;
    // 21 is 11 for the first line and 10 for the second: that one is shown byte by byte as 9
    // characters, C3 and A9 counting separately, plus its end.
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, At(longStart + 3));
    QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
    const QString row = Copied();
    // The copied text runs from the anchor to the free end, so its length tells where Down has put
    // the caret.
    const size_t below = longStart + 3 + static_cast<size_t>(row.size());
    EXPECT_EQ(row, shown.mid(longStart + 3, row.size()));
    EXPECT_EQ(memo.RowBounds(below).first, memo.RowBounds(longStart + 3).second);
    // The column is kept by its place on screen and not by a character count; the 8 pixels allow
    // for the caret falling on the nearest character edge.
    EXPECT_NEAR(memo.CharacterRect(below).left(), memo.CharacterRect(longStart + 3).left(), 8);

    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Copied(), shown.mid(longStart + 3));
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Copied(), shown);
}

TEST_F(TextBox, ContextMenuCopyTakesTheSelection) {
    Add({"alpha beta"});
    // The end is exclusive: 6 to 10 covers the four letters of "beta".
    memo.Select(6, 10);
    memo.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "beta");
    memo.CopyAll();
    EXPECT_EQ(QApplication::clipboard()->text(), "alpha beta\n") << "the line with its end";
}

TEST_F(TextBox, SaveWritesTheBytesWhateverTheyShowAs) {
    // The literal is split because a hex escape takes in all hex digits that follow; "\xB4"
    // directly before "12" would be read as one escape that is too large.
    const std::string utf8 =
        "End... 2026\xE5\xB9\xB4"
        "12\xE6\x9C\x88";
    // A lone B0 or E9 is not UTF-8, so this line is shown byte by byte as Latin-1, and the control
    // byte 01 as U+FFFD. The saved file must still hold the original bytes.
    const std::string latin1 = "N52\xB0 caf\xE9\x01";
    form->Memo1Add(utf8);
    form->Memo1Add(latin1);
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("End... 2026\u5E7412\u6708\n"
                                                    "N52\u00B0 caf\u00E9\uFFFD\n"));
    TempDir dir;
    dialogs->saveAnswers.push_back(dir / "t.txt");
    form->BitBtn2->click();
    // The lines are saved with CR LF, not with the '\n' of the shown text, and one more CR LF
    // closes the file.
    EXPECT_EQ(ReadFile(dir / "t.txt"), utf8 + "\r\n" + latin1 + "\r\n\r\n");
}

// A transcript that a screen reader listens to: it keeps what it tells.
class ListenedMemo : public TMemo {
public:
    // One event, flattened so that a whole run of events can be compared as a vector. For a
    // selection, position is its start and text holds its end as a number.
    struct Told {
        QAccessible::Event type;
        int position;
        QString text;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> told;

protected:
    // Makes the memo build its events without a real screen reader; the tests would otherwise
    // depend on the machine they run on.
    bool ScreenReaderListening() const override { return true; }
    // Copies what it needs during the call and passes nothing on. The type of the event decides
    // the cast, and types not named here are dropped.
    void TellScreenReaders(QAccessibleEvent& event) override {
        if (event.type() == QAccessible::TextInserted) {
            auto& e = static_cast<QAccessibleTextInsertEvent&>(event);
            told.push_back({event.type(), e.changePosition(), e.textInserted()});
        } else if (event.type() == QAccessible::TextRemoved) {
            auto& e = static_cast<QAccessibleTextRemoveEvent&>(event);
            told.push_back({event.type(), e.changePosition(), e.textRemoved()});
        } else if (event.type() == QAccessible::TextUpdated) {
            auto& e = static_cast<QAccessibleTextUpdateEvent&>(event);
            // Both texts are joined, so an empty result proves that neither the removed nor the
            // inserted text was carried.
            told.push_back({event.type(), e.changePosition(), e.textRemoved() + e.textInserted()});
        } else if (event.type() == QAccessible::TextSelectionChanged) {
            auto& e = static_cast<QAccessibleTextSelectionEvent&>(event);
            told.push_back({event.type(), e.selectionStart(), QString::number(e.selectionEnd())});
        }
    }
};

std::ostream& operator<<(std::ostream& out, const ListenedMemo::Told& t) {
    return out << t.type << " at " << t.position << ": " << t.text.toStdString();
}

TEST_F(TextBox, ScreenReadersSeeAReadOnlyMultiLineText) {
    Add({"alpha beta", "caf\xC3\xA9", kLongLine});
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&memo);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_TRUE(a->state().multiLine);
    EXPECT_FALSE(a->state().editable);
    // Accessibility rectangles are in screen coordinates, hence the mapping from the widget's own.
    EXPECT_EQ(a->rect(), QRect(memo.mapToGlobal(QPoint(0, 0)), memo.size()));
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);

    const QString all = memo.toPlainText();
    EXPECT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(0, -1), all);
    // -1 above stands for the end of the text. Here the end is exclusive: "beta", the line end and
    // "café" are 4 + 1 + 4 = 9 characters, from 6 to 15. The two UTF-8 bytes of "é" count as one.
    EXPECT_EQ(text->text(6, 15), "beta\ncaf\u00E9");

    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(12, QAccessible::ParagraphBoundary, &start, &end), "caf\u00E9\n");
    // A word takes the line end after it along, so "beta" at 6 ends at 11, where the next line
    // starts.
    EXPECT_EQ(text->textAtOffset(7, QAccessible::WordBoundary, &start, &end), "beta\n");
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 11));
    EXPECT_EQ(text->textAfterOffset(7, QAccessible::ParagraphBoundary, &start, &end),
              "caf\u00E9\n");
    EXPECT_EQ(text->textBeforeOffset(12, QAccessible::ParagraphBoundary, &start, &end),
              "alpha beta\n");
    // By line, a wrapped line reads row by row.
    const int longStart = 16;
    // 16 is 11 for the first line and 5 for "café" with its end. The row's end depends on the
    // font, so it is only bounded: past 10 characters, yet before the end of the line, which
    // proves that the line wrapped.
    const QString row1 = text->textAtOffset(longStart + 2, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(start, longStart);
    EXPECT_GT(end, longStart + 10);
    EXPECT_LT(end, longStart + static_cast<int>(kLongLine.size()));
    EXPECT_EQ(row1, all.mid(longStart, end - longStart));
    const QString row2 =
        text->textAfterOffset(longStart + 2, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(start, longStart + row1.size());
    EXPECT_EQ(row2, all.mid(start, end - start));

    memo.Select(6, 15);
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 15));
    // The other direction: a selection set by the reader must become the memo's own.
    text->setSelection(0, 0, 5);
    EXPECT_EQ(memo.SelectedText(), "alpha");

    // A character's box leads back to it.
    memo.verticalScrollBar()->setValue(0);
    const QRect box = text->characterRect(13);
    // characterRect and offsetAtPoint both use screen coordinates, so the box can be passed back
    // without mapping. The point is just inside the left edge, as in At().
    EXPECT_EQ(text->offsetAtPoint(QPoint(box.left() + 1, box.center().y())), 13);
    text->scrollToSubstring(all.size() - 3, all.size() - 2);
    EXPECT_TRUE(InView(static_cast<size_t>(all.size() - 3)));
}

// The same reader text as on Windows, with '\n' for CR LF: words that stop at each word's start,
// a decimal whole, and the caret where the view shows the end.
TEST_F(TextBox, ScreenReadersMoveByWordsAndFindTheCaretAtTheEnd) {
    Add({"$GPRMC,123519,A,4807.038,N", "Start... 12/16/26"});
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, -1), memo.toPlainText());
    // A comma or slash stays with the word before it, and so does a space or line end, so the
    // words join up without gaps. The point in "4807.038" does not split it.
    const QString expected[] = {"$GPRMC,",   "123519,", "A,",  "4807.038,", "N\n",
                                "Start... ", "12/",     "16/", "26\n"};
    int offset = 0;
    for (const QString& word : expected) {
        int start = -1, end = -1;
        EXPECT_EQ(text->textAtOffset(offset, QAccessible::WordBoundary, &start, &end), word);
        // A word must start where the last one ended; with the count checked after the loop, this
        // shows that the words cover the text exactly.
        EXPECT_EQ(start, offset);
        offset = end;
    }
    EXPECT_EQ(offset, text->characterCount());
    // After lines came, as after a download, the caret is at the end that the view shows.
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) {
        lines.push_back("N52.37" + std::to_string(i) + ",E004.89210");
    }
    Add(lines);
    ASSERT_GT(memo.verticalScrollBar()->value(), 0) << "the view does not follow the end";
    EXPECT_EQ(text->cursorPosition(), text->characterCount());
    // The caret at the end is not a selection, so a reader must not be told of one.
    EXPECT_EQ(text->selectionCount(), 0);
    // Put at the start, it stays there as lines come.
    text->setCursorPosition(0);
    Add({"End... 12/16/26 10:05:00"});
    EXPECT_EQ(text->cursorPosition(), 0);
}

// A download's end in view, and its long first line not measured yet (it is at idle): a reader
// asking about the first line measures it, and the top rows still read what they show.
TEST_F(TextBox, APointInTheTopRowsReadsTheRowShownThereAfterAReaderReadTheStart) {
    // Three long parts and two spaces make one line of 6104 characters, which wraps into many rows
    // far above the view.
    std::vector<std::string> lines{kLongLine + " " + kLongLine + " " + kLongLine};
    for (int i = 0; i < 200; ++i) {
        lines.push_back("N52.37" + std::to_string(i) + ",E004.89210");
    }
    Add(lines);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
    const QPoint inTopRow = memo.viewport()->mapToGlobal(QPoint(10, memo.fontMetrics().height()));
    const QPoint inMargin = memo.viewport()->mapToGlobal(QPoint(10, 0));
    // Asked before the reader touches the start, as the value to compare with. Measuring the first
    // line changes the number of rows above the view, so the bar's value has to move with it while
    // the text on screen stays where it is.
    const int shown = text->offsetAtPoint(inTopRow);
    int start = -1, end = -1;
    text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(text->offsetAtPoint(inTopRow), shown);
    EXPECT_EQ(text->offsetAtPoint(inMargin), shown) << "the margin above the top row";
    QApplication::processEvents();
    EXPECT_EQ(text->offsetAtPoint(inTopRow), shown) << "after the paint";
    // Ties the bar to the row found at the point: a bar still counting the unmeasured line would
    // scroll from a wrong row at the next key.
    EXPECT_EQ(static_cast<size_t>(memo.verticalScrollBar()->value()),
              memo.Transcript().RowNumberOf(static_cast<size_t>(shown)))
        << "the bar is where the view is";
}

// The transcript and the read-only boxes show no caption: the design names them.
TEST_F(TextBox, ScreenReadersCallTheTranscriptAndTheBoxesByTheirDesignNames) {
    const std::pair<QWidget*, QString> cases[] = {
        {&memo, "Transcript"},
        {static_cast<QWidget*>(form->Edit1), "Total"},
        {static_cast<QWidget*>(form->IN_CMD), "Capture file"}};
    for (const auto& [widget, name] : cases) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), name);
        EXPECT_TRUE(a->state().readOnly) << name.toStdString();
        // Giving the widget a name must not cost it its text interface, or a reader could no
        // longer read the contents.
        EXPECT_NE(a->textInterface(), nullptr) << name.toStdString() << " is still a text";
    }
}

TEST(ScreenReaderEvents, AddingSelectingAndClearingAreTold) {
    using Told = ListenedMemo::Told;
    ListenedMemo memo;
    memo.LinesAdd("alpha");
    // One call with two lines is told as a single insertion, with '\n' for the CR LF. It starts at
    // 6, after "alpha" and its line end.
    memo.LinesAdd("beta\r\ngamma");
    // The event loop has not run yet, so the waiting additions have to be told before this
    // selection, or its offsets would refer to text the reader does not know.
    memo.Select(0, 4);
    memo.Select(0, 4);  // no change, nothing to tell
    memo.Clear();
    const std::vector<Told> expected = {
        {QAccessible::TextInserted, 0, "alpha\n"},
        {QAccessible::TextInserted, 6, "beta\ngamma\n"},
        {QAccessible::TextSelectionChanged, 0, "4"},
        {QAccessible::TextRemoved, 0, "alpha\nbeta\ngamma\n"},
    };
    EXPECT_EQ(memo.told, expected);
}

TEST(ScreenReaderEvents, TheAdditionsOfAReplyAreToldOnTheirOwnOnceItsRequestIsOut) {
    using Told = ListenedMemo::Told;
    ListenedMemo memo;
    memo.LinesAddBeforeRequest("alpha");
    memo.ReplyHandled();
    memo.LinesAddBeforeRequest("beta");
    memo.ReplyHandled();
    EXPECT_EQ(memo.told, std::vector<Told>{});
    const std::vector<Told> expected = {
        {QAccessible::TextInserted, 0, "alpha\n"},
        {QAccessible::TextInserted, 6, "beta\n"},
    };
    EXPECT_TRUE(WaitFor([&] { return memo.told.size() >= expected.size(); }));
    EXPECT_EQ(memo.told, expected);
}

// Replies faster than the paint pace wait for a later paint: each is still told, in order, with
// its own offset and text.
TEST(ScreenReaderEvents, RepliesFasterThanThePaintsAreEachToldInOrder) {
    using Told = ListenedMemo::Told;
    ListenedMemo memo;
    memo.resize(400, 300);
    memo.show();
    std::vector<Told> expected;
    int position = 0;
    for (int i = 0; i < 12; ++i) {
        const std::string line = "reply " + std::to_string(i);
        memo.LinesAddBeforeRequest(line);
        memo.ReplyHandled();
        expected.push_back(
            {QAccessible::TextInserted, position, QString::fromStdString(line + "\n")});
        position += static_cast<int>(line.size()) + 1;
        Pump(50);
    }
    EXPECT_TRUE(WaitFor([&] { return memo.told.size() >= expected.size(); }));
    EXPECT_EQ(memo.told, expected);
}

TEST(ScreenReaderEvents, ClearingAHugeTranscriptDoesNotCopyIt) {
    ListenedMemo memo;
    // 20 lines of 65536 characters with their ends make 1310740 characters, which a TextRemoved
    // event would have to carry as a copy.
    const std::string block(64 << 10, 'x');
    for (int i = 0; i < 20; ++i) {
        memo.LinesAdd(block);
    }
    QApplication::processEvents();  // the additions are told once the event loop runs
    // Forgets the additions, so the comparison below sees the clearing alone.
    memo.told.clear();
    memo.Clear();
    // A huge transcript is told as an update at 0 with no text, where the small one in the first
    // test gives TextRemoved with all its text.
    const std::vector<ListenedMemo::Told> expected = {{QAccessible::TextUpdated, 0, ""}};
    EXPECT_EQ(memo.told, expected);
}

// Nothing is told while the reply that brought an addition is answered; each addition is told
// afterwards, with its own offset and text, before anything that follows it.
struct UntoldAddition {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* then;
    // Runs while the additions are still untold; what it does may force them out early but must
    // not overtake them.
    std::function<void(ListenedMemo&)> next;
    std::vector<ListenedMemo::Told> toldAfterTheAdditions;
};

// gtest finds this by name and prints the case in its messages; without it the struct would appear
// as raw bytes.
void PrintTo(const UntoldAddition& c, std::ostream* out) {
    *out << "then " << c.then;
}

class ScreenReaderAdditions : public testing::TestWithParam<UntoldAddition> {};

TEST_P(ScreenReaderAdditions, AreToldAfterTheHandlerOnePerAdditionBeforeWhatFollows) {
    using Told = ListenedMemo::Told;
    ListenedMemo memo;
    memo.LinesAdd("alpha");
    memo.LinesAdd("caf\xC3\xA9\r\nbeta");
    memo.LinesAdd("\xE9t\xE9");  // Latin-1
    // Three additions have been made and the event loop has not run, so nothing may have been told
    // yet.
    EXPECT_EQ(memo.told, std::vector<Told>{});
    GetParam().next(memo);
    QApplication::processEvents();
    // The offsets are those at the time of each addition: 6 after "alpha" and its end, then 5 for
    // "café" and 5 for "beta" with their ends give 16. Lines added in one call share an event;
    // separate calls are not merged.
    std::vector<Told> expected = {
        {QAccessible::TextInserted, 0, "alpha\n"},
        {QAccessible::TextInserted, 6, "caf\u00E9\nbeta\n"},
        {QAccessible::TextInserted, 16, "\u00E9t\u00E9\n"},
    };
    for (const Told& t : GetParam().toldAfterTheAdditions) {
        expected.push_back(t);
    }
    EXPECT_EQ(memo.told, expected);
}

// The first case lets the event loop bring the events out. In the other two the memo is changed
// first, and the event for that change must come last; the cleared text includes all three
// additions, which the reader has heard by then.
INSTANTIATE_TEST_SUITE_P(
    Then, ScreenReaderAdditions,
    testing::Values(UntoldAddition{"TheEventLoopRuns", [](ListenedMemo&) {}, {}},
                    UntoldAddition{"ASelection",
                                   [](ListenedMemo& m) { m.Select(0, 3); },
                                   {{QAccessible::TextSelectionChanged, 0, "3"}}},
                    UntoldAddition{"AClear",
                                   [](ListenedMemo& m) { m.Clear(); },
                                   {{QAccessible::TextRemoved, 0,
                                     "alpha\ncaf\u00E9\nbeta\n\u00E9t\u00E9\n"}}}),
    [](const testing::TestParamInfo<UntoldAddition>& info) { return info.param.then; });

}  // namespace

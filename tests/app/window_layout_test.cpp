// The main window as laid out at start: every control against its row of the design.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "app/qt/form1.h"
#include "app/qt/memo.h"
#include "form/design.h"
#include "support/reply_builder.h"
#include "support/scripted_dialogs.h"

namespace {

// Checks a freshly shown TForm1 against the rows of form::kControls and against literal values,
// and checks TMemo alone. ByName turns a row's name into the widget and TextOf reads its text
// whatever the widget's type, so the table-driven tests need no case per control. Each
// WindowLayout test builds and shows its own form, so a click, text or reply in one test can't
// reach the next. The Transcript tests need no form: they compare the bytes TMemo keeps with the
// text it displays, and follow its scrolling.
QWidget* ByName(TForm1& form, const std::string& name) {
    // Kept by hand: a control added to the design needs an entry here too. A row whose name is
    // absent yields nullptr, which ends EveryControlMatchesItsRow at its ASSERT_NE.
    const std::pair<const char*, QWidget*> controls[] = {
        {"ComboBox1", form.ComboBox1}, {"Memo1", form.Memo1},         {"BitBtn1", form.BitBtn1},
        {"BitBtn2", form.BitBtn2},     {"BitBtn3", form.BitBtn3},     {"IN_CMD", form.IN_CMD},
        {"BitBtn5", form.BitBtn5},     {"CheckBox1", form.CheckBox1}, {"Edit1", form.Edit1},
        {"BitBtn4", form.BitBtn4},     {"BitBtn6", form.BitBtn6},     {"CheckBox2", form.CheckBox2},
        {"BitBtn7", form.BitBtn7}};
    for (const auto& [n, w] : controls) {
        if (name == n) {
            return w;
        }
    }
    return nullptr;
}

QString TextOf(QWidget* w) {
    // The common base class covers push buttons and check boxes alike.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        return b->text();
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->text();
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        return c->currentText();
    }
    // dynamic_cast goes by RTTI, so it works whether or not TMemo declares Q_OBJECT.
    if (auto* m = dynamic_cast<TMemo*>(w)) {
        return m->toPlainText();
    }
    return {};
}

class WindowLayout : public testing::Test {
protected:
    void SetUp() override {
        // isVisible() is true for a child only once its window is shown, so the form must be up
        // before a test compares visibility or geometry.
        form.show();
        QApplication::processEvents();
    }
    TForm1 form{std::make_unique<ScriptedDialogs>()};
};

// The design itself is checked in tests/form.
TEST_F(WindowLayout, EveryControlMatchesItsRow) {
    for (const form::TControlDesign& row : form::kControls) {
        SCOPED_TRACE(row.name);
        QWidget* w = ByName(form, row.name);
        // ASSERT leaves the whole test, so the rows after an unknown name go unchecked; the
        // EXPECTs below let the loop go on.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(row.left, row.top, row.width, row.height));
        EXPECT_EQ(w->font().pixelSize(), row.fontPixels);
        EXPECT_EQ(w->font().bold(), row.bold);
        EXPECT_EQ(w->font().family(), "MS Sans Serif") << "asked for, whatever substitutes it";
        EXPECT_EQ(TextOf(w), QString::fromLatin1(row.text));
        EXPECT_EQ(w->isEnabled(), row.enabled);
        EXPECT_EQ(w->isVisible(), row.visible);
    }
}

TEST_F(WindowLayout, TabOrderFollowsTheDesign) {
    // Compares each row with its successor, so the last row only serves as a target: three rows
    // would give the pairs 0-1 and 1-2.
    for (size_t i = 0; i + 1 < std::size(form::kControls); ++i) {
        QWidget* w = ByName(form, form::kControls[i].name);
        QWidget* next = w->nextInFocusChain();
        // Qt's focus chain is a ring that also holds the form itself and the inner widgets of
        // composite controls. Stepping over focus proxies and whatever isn't a direct child of the
        // form leaves the controls to compare.
        while (next->focusProxy() || next->parentWidget() != &form) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, ByName(form, form::kControls[i + 1].name))
            << "after " << form::kControls[i].name;
    }
}

TEST_F(WindowLayout, ColoursOfCaptionsAndTranscript) {
    const QColor blue(0, 0, 255), red(255, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{form.BitBtn1, form.BitBtn2, form.BitBtn5}) {
        // Naming the Active group keeps the result the same for a disabled button or an inactive
        // window, whose palette would otherwise answer from another group.
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::ButtonText), blue);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form.BitBtn4, form.BitBtn6}) {
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::ButtonText), red);
    }
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Base), QColor(192, 220, 192));
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(form.backgroundRole(), QPalette::Button);
}

TEST_F(WindowLayout, FixedSizeWindowWithoutMaximise) {
    EXPECT_EQ(form.size(), QSize(520, 396));
    // Equal limits are what stop the user from resizing the window; the size check alone would
    // pass for a resizable one.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form.windowTitle(), "Trelvik V1.02");
    EXPECT_FALSE(form.windowIcon().isNull());
}

TEST_F(WindowLayout, InitialStateOfTheLinkAndTheLists) {
    ASSERT_EQ(form.ComboBox1->count(), 32);
    EXPECT_EQ(form.ComboBox1->itemText(0), "COM1");
    // Index n holds port n + 1, so the last index, 31, is COM32.
    EXPECT_EQ(form.ComboBox1->itemText(31), "COM32");
    EXPECT_FALSE(form.ComboBox1->isEditable());
    EXPECT_EQ(form.ComboBox1->maxVisibleItems(), 16);
    EXPECT_TRUE(form.Memo1->isReadOnly());
    EXPECT_TRUE(form.Edit1->isReadOnly());
    EXPECT_TRUE(form.IN_CMD->isReadOnly());
    EXPECT_TRUE(form.CheckBox2->isChecked());
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.Timer1->interval(), 100);
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Core().Comm1.CommName, "COM2");
    EXPECT_FALSE(form.Core().Comm1.IsOpen());
    EXPECT_TRUE(form.Core().CaptureFileName.empty());
    EXPECT_EQ(form.Core().SaveDialog1.Filter, "TXT Files|*.TXT");
    EXPECT_EQ(form.Core().Exchange().LinkState, com::Idle);
    EXPECT_EQ(form.Core().Exchange().BlockSeq, 0);
}

// Screen readers see what the user can do with them: read, select and copy, not type.
TEST_F(WindowLayout, TheSingleLineBoxesAreReadOnlyTextForScreenReaders) {
    for (QLineEdit* box : {form.IN_CMD, form.Edit1}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->state().readOnly);
        EXPECT_FALSE(accessible->state().editable);
        EXPECT_FALSE(accessible->state().multiLine);
        // Read-only stops the user's typing, not setText(). The text is set after the interface
        // was fetched, so the checks below also show that it reports the current text.
        box->setText("COM7 text");
        ASSERT_NE(accessible->textInterface(), nullptr);
        EXPECT_EQ(accessible->textInterface()->text(0, -1), "COM7 text");
        EXPECT_EQ(accessible->text(QAccessible::Value), "COM7 text");
    }
}

// Every reply sets the logger's total. One that the box shows already changes nothing in it:
// a user's selection there stays while a download runs, and nothing is laid out or told to a
// screen reader before the reply is answered.
TEST_F(WindowLayout, TheTotalBoxChangesOnlyWithANewTotal) {
    platform::TComm& comm = form.Core().Comm1;
    const auto receive = [&](const Bytes& reply) {
        // Calls the receive handler directly, so no port has to be open. The length is passed as
        // 16 bits, so a reply must stay under 65536 bytes.
        comm.OnReceiveData(&comm, reply.data(), static_cast<uint16_t>(reply.size()));
    };
    form.Core().Session().StartDownload();
    receive(ShortReply(1, 0, 77));
    // The selection is the probe: setText() on a line edit drops it, so it survives the second 77
    // only if the box isn't written again, and is gone after 78.
    form.Edit1->selectAll();
    receive(DataReply(1, 0, 77, "r"));
    EXPECT_EQ(form.Edit1->selectedText(), "77");
    receive(DataReply(1, 0, 78, "r"));
    EXPECT_EQ(form.Edit1->text(), "78");
    EXPECT_EQ(form.Edit1->selectedText(), "");
}

TEST_F(WindowLayout, OpenedPortListShowsSixteenItemsOfTwentyPixels) {
    form.ComboBox1->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = form.ComboBox1->view();
    EXPECT_EQ(list->sizeHintForRow(0), 20);
    // Whole rows only: a viewport of 320 to 339 pixels gives 16 at 20 pixels a row.
    const int shown = list->viewport()->height() / list->sizeHintForRow(0);
    EXPECT_EQ(shown, 16);
    form.ComboBox1->hidePopup();
}

TEST_F(WindowLayout, ClearEmptiesTheTranscriptAndNothingElse) {
    form.Memo1Add("one");
    form.Edit1->setText("5");
    form.BitBtn3->click();
    // Text() is the kept transcript and toPlainText() the displayed one; both have to be emptied.
    EXPECT_EQ(form.Memo1->Text(), "");
    EXPECT_EQ(form.Memo1->toPlainText(), "");
    EXPECT_EQ(form.Edit1->text(), "5");
    form.BitBtn3->click();  // on an empty transcript: nothing changes
    EXPECT_EQ(form.Memo1->Text(), "");
}

TEST(Transcript, KeepsBytesAndShowsThemReadably) {
    TMemo memo;
    memo.LinesAdd(std::string("A\r\nB", 4));
    // The explicit length is needed because a string built from a plain literal would end at the
    // leading NUL.
    memo.LinesAdd(std::string("\x00\x7F\xE9", 3));
    memo.LinesAdd("");
    // Each added entry gets a CR LF: 4 + 2 bytes, then 3 + 2, then 0 + 2, which makes 13.
    EXPECT_EQ(memo.Text(), std::string("A\r\nB\r\n\x00\x7F\xE9\r\n\r\n", 13));
    // NUL and 0x7F show as the replacement character, while 0xE9 shows as the Latin-1 letter; the
    // kept bytes above stay unchanged.
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("A\nB\n\uFFFD\uFFFD\u00E9\n\n"));
    // Three additions make four lines, because the CR LF inside the first one splits it into "A"
    // and "B"; the empty addition counts as a line.
    ASSERT_EQ(memo.LineCount(), 4u);
    EXPECT_EQ(memo.Line(1), "B");
    EXPECT_EQ(memo.Line(3), "");
}

TEST(Transcript, FollowsNewLinesAtTheBottomUnlessScrolledAway) {
    TMemo memo;
    memo.resize(417, 345);
    memo.show();
    for (int i = 0; i < 500; ++i) {
        memo.LinesAdd("line " + std::to_string(i));
    }
    QApplication::processEvents();
    // This is the top line in view, not the last one. With 500 lines, a value above 400 means the
    // view has followed the text down, and one more line must move it by exactly one.
    const int bottom = memo.FirstVisibleLine();
    EXPECT_GT(bottom, 400);
    memo.LinesAdd("one more");
    QApplication::processEvents();
    EXPECT_EQ(memo.FirstVisibleLine(), bottom + 1);
    memo.verticalScrollBar()->setValue(10);
    memo.LinesAdd("and another");
    QApplication::processEvents();
    EXPECT_EQ(memo.FirstVisibleLine(), 10) << "a reader scrolled up is left where they are";
    memo.Clear();
    QApplication::processEvents();
    EXPECT_EQ(memo.FirstVisibleLine(), 0);
    EXPECT_EQ(memo.LineCount(), 0u);
}

}  // namespace

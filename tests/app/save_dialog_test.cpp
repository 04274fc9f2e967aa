// The real save dialog takes the name typed into its name box, whatever its file list shows.
// Typing a full path selects, in the list, the folder that the path names on its way; Qt lets
// go of that folder again only while the box has the focus, and a folder still selected when
// the name is confirmed was opened in place of saving.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/qt/qt_dialogs.h"
#include "support/temp_dir.h"

namespace {

// Runs `answer` once on the dialog as soon as it is shown; a dialog still open after the
// deadline is cancelled, so that the test ends and says why.
class DialogScript {
public:
    explicit DialogScript(std::function<void(QFileDialog&)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
        deadline_.start();
    }
    bool StillOpenAtTheDeadline() const { return cancelled_; }
    std::string Folder() const { return folder_; }

private:
    void Poll() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        if (!answered_) {
            answered_ = true;
            answer_(*dialog);
        } else if (deadline_.elapsed() > 10000) {
            folder_ = dialog->directory().absolutePath().toStdString();
            cancelled_ = true;
            dialog->reject();
        }
    }

    std::function<void(QFileDialog&)> answer_;
    bool answered_ = false;
    bool cancelled_ = false;
    std::string folder_;
    QTimer timer_;
    QElapsedTimer deadline_;
};

struct TypingCase {
    const char* name;
    bool boxHasTheFocus;  // while the keys come; Return always comes with the focus there
};

class SaveDialogTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(SaveDialogTyping, ReturnSavesUnderTheTypedPathInAFolderOnTheWay) {
    TempDir files;
    std::filesystem::create_directory(files.Path() / "logs");
    const std::string typed = files / "logs/track.TXT";
    QWidget parent;
    QtDialogs dialogs(&parent);
    DialogScript script([&](QFileDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* folders = dialog.findChild<QWidget*>(QStringLiteral("lookInCombo"));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(folders, nullptr);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Keys that come while the focus is elsewhere, as before the window system has
        // activated the dialog, still reach the box.
        (GetParam().boxHasTheFocus ? static_cast<QWidget*>(box) : folders)->setFocus();
        ASSERT_EQ(box->hasFocus(), GetParam().boxHasTheFocus);
        QTest::keyClicks(box, QString::fromStdString(typed));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Return);
    });

    const std::optional<std::string> chosen = dialogs.AskSaveFileName({"TXT Files|*.TXT", ""});

    EXPECT_FALSE(script.StillOpenAtTheDeadline())
        << "Return left the dialog open, showing " << script.Folder();
    EXPECT_EQ(chosen, std::optional<std::string>(typed));
}

INSTANTIATE_TEST_SUITE_P(Keys, SaveDialogTyping,
                         testing::Values(TypingCase{"WithTheFocus", true},
                                         TypingCase{"BeforeTheFocus", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

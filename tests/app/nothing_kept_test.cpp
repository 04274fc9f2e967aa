// The real save dialog, used and cancelled for both "SaveToFile" and "Save", leaves nothing in
// the user's configuration folder: Qt's dialog would otherwise keep its history there.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <optional>

#include "app/qt/form1.h"
#include "support/temp_dir.h"

namespace {

// Answers the real file dialogs as they come up, in turn: a path is typed into the name box
// and confirmed, nothing cancels. The name goes into the box as typing puts it there:
// selectFile() leaves a box that has the focus as it is, and whether it has the focus by now
// depends on when the window system activated the dialog.
class FileDialogScript {
public:
    explicit FileDialogScript(std::deque<std::optional<std::string>> answers)
        : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenDialog(); });
        timer_.start(10);
    }
    size_t Answered() const { return answered_; }
    // The name each dialog came up with.
    const std::vector<std::string>& Offered() const { return offered_; }

private:
    void AnswerOpenDialog() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || answers_.empty()) {
            return;
        }
        const auto answer = answers_.front();
        answers_.pop_front();
        ++answered_;
        const QStringList selected = dialog->selectedFiles();
        offered_.push_back(selected.isEmpty() ? "" : selected.first().toStdString());
        if (answer) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (name == nullptr) {
                ADD_FAILURE() << "the dialog has no name box";
                dialog->reject();
                return;
            }
            name->setText(QString::fromStdString(*answer));
            QMetaObject::invokeMethod(dialog, "accept");  // as the Save button does
        } else {
            dialog->reject();
        }
    }

    std::deque<std::optional<std::string>> answers_;
    size_t answered_ = 0;
    std::vector<std::string> offered_;
    QTimer timer_;
};

std::vector<std::string> Contents(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        found.push_back(entry.path().string());
    }
    return found;
}

TEST(NothingKept, SaveDialogUsedAndCancelledLeavesTheConfigFolderEmpty) {
    // Qt reads the folder once per process; each test case runs in a process of its own.
    TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    TempDir files;
    TForm1 form;  // with the real Qt boxes
    FileDialogScript script({files / "capture", std::nullopt, files / "saved.txt", std::nullopt});

    form.CheckBox1->setChecked(true);
    EXPECT_TRUE(form.CheckBox1->isChecked());
    form.CheckBox1->setChecked(false);
    form.CheckBox1->setChecked(true);
    EXPECT_FALSE(form.CheckBox1->isChecked()) << "cancelled";
    form.BitBtn2->click();
    form.BitBtn2->click();

    ASSERT_EQ(script.Answered(), 4u);
    EXPECT_EQ(script.Offered()[1], files / "capture") << "the name last confirmed, in this run";
    EXPECT_EQ(script.Offered()[2], files / "capture") << "Save shares the dialog's memory";
    EXPECT_EQ(script.Offered()[3], files / "saved.txt");
    EXPECT_TRUE(std::filesystem::exists(files / "capture.TXT"));
    EXPECT_EQ(ReadFile(files / "saved.txt"), "\r\n") << "Save adds no extension";
    EXPECT_EQ(Contents(config.Path()), std::vector<std::string>{});
}

}  // namespace

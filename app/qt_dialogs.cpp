/*
 * Asks and tells the user things through Qt boxes over parent_, each call blocking until its box
 * is closed. Titles, questions and filters are read as UTF-8, while error texts and file names are
 * in the local 8-bit encoding, the chosen name included.
 */
#include "app/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// "TXT Files|*.TXT" -> "TXT Files (*.TXT)"
QString QtNameFilter(const std::string& filter) {
    const QString text = QString::fromStdString(filter);
    const qsizetype bar = text.indexOf('|');
    // Without a bar there is no pattern to split off, and the filter goes to Qt as it is.
    if (bar < 0) {
        return text;
    }
    return text.left(bar) + " (" + text.mid(bar + 1) + ")";
}

}  // namespace

void QtDialogs::ShowError(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, parent_);
    box.exec();
}

bool QtDialogs::AskYesNo(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::AskSaveFileName(const platform::SaveDialogRequest& request) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QtNameFilter(request.filter));
    // The name of an existing file comes back without a question, so overwriting is the caller's
    // concern.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (!request.fileName.empty()) {
        dialog.selectFile(QString::fromLocal8Bit(request.fileName.c_str()));
    }
    // Cancelling and an empty selection both give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first().toLocal8Bit().toStdString();
}

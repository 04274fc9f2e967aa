#include "app/qt/qt_dialogs.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>

namespace {

// "TXT Files|*.TXT" -> "TXT Files (*.TXT)"
QString QtNameFilter(const std::string& filter) {
    const QString text = QString::fromStdString(filter);
    const qsizetype bar = text.indexOf('|');
    if (bar < 0) {
        return text;
    }
    return text.left(bar) + " (" + text.mid(bar + 1) + ")";
}

// Qt's file dialog reads and writes its history, last folder and layout in the user's
// "QtProject" settings. Pointing the user scope at a path under a device, where no folder can
// be made, leaves nothing to read and nowhere to write, so no run sees another's traces.
void KeepNoDialogSettings() {
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
}

// Typing a path selects in the file list each folder that the path names on its way, and Qt
// lets go of one again only while the name box has the focus. Keys that come before the window
// system has activated the dialog would leave a folder selected, and confirming would open it
// instead of saving under the typed name. Whatever the box says, the list keeps selected only
// what it names.
void SelectOnlyWhatTheNameBoxNames(QFileDialog& dialog) {
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (box == nullptr) {
        return;
    }
    // Connected after the dialog's own handler, so this runs once that has selected.
    QObject::connect(box, &QLineEdit::textChanged, &dialog, [&dialog](const QString& text) {
        const QString named = QDir::cleanPath(dialog.directory().absoluteFilePath(text));
        for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
            QItemSelectionModel* selection = view->selectionModel();
            if (selection == nullptr || !qobject_cast<QFileSystemModel*>(view->model())) {
                continue;
            }
            for (const QModelIndex& row : selection->selectedRows()) {
                const QString path = row.data(QFileSystemModel::FilePathRole).toString();
                if (QDir::cleanPath(path) != named) {
                    selection->select(row,
                                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
                }
            }
        }
    });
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
    KeepNoDialogSettings();
    QFileDialog dialog(parent_);
    // A desktop's own dialog (GTK, KDE) keeps recent files and folders of its own.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QtNameFilter(request.filter));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    SelectOnlyWhatTheNameBoxNames(dialog);
    if (!request.fileName.empty()) {
        dialog.selectFile(QString::fromLocal8Bit(request.fileName.c_str()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first().toLocal8Bit().toStdString();
}

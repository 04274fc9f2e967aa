/*
 * Asks the Track window's questions with modal Qt dialogs and hands saved files to the desktop.
 * Each file question first turns off Qt's stored dialog settings, then runs its dialog and returns
 * UTF-8 text, or nothing when cancelled. In the save dialog the list of filters runs parallel to
 * track::kTrackFileTypes, so a filter's position gives the file type.
 */
#include "app/qt/track_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

namespace {

// As the window's own save dialog: Qt's dialog keeps no history anywhere.
void KeepNoDialogSettings() {
    // The path counts only for QSettings objects made afterwards, so this runs before the
    // QFileDialog is constructed. It holds for the whole process, not just for this dialog.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
}

// The extension carries its dot: ".gpx" gives a filter ending in "(*.gpx)".
QString FilterOf(const track::TTrackFileTypeInfo& info) {
    return QString::fromLatin1(info.description) + " (*" + QString::fromLatin1(info.extension) +
           ")";
}

}  // namespace

std::optional<std::string> TQtTrackDialogs::AskOpenFileName() {
    KeepNoDialogSettings();
    QFileDialog dialog(parent_, QStringLiteral("Open"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("NMEA captures (*.TXT *.txt *.nmea *.log)"),
                           QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first().toStdString();
}

std::optional<TTrackSaveAnswer> TQtTrackDialogs::AskSaveTrack(const std::string& fileName) {
    KeepNoDialogSettings();
    QFileDialog dialog(parent_, QStringLiteral("Save Track As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    // Keep one filter per table entry, in the table's order: the lookups below use the index in
    // one as the index in the other.
    for (const auto& info : track::kTrackFileTypes) {
        filters << FilterOf(info);
    }
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    dialog.selectFile(QString::fromStdString(fileName));
    // Picking another type renames the file to match, when it has a track type's extension.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
            const qsizetype index = filters.indexOf(filter);
            if (index < 0) {
                return;
            }
            const auto& info = track::kTrackFileTypes[static_cast<size_t>(index)];
            // Skips the dot, as Qt's default suffix is set here without one.
            dialog.setDefaultSuffix(QString::fromLatin1(info.extension + 1));
            // This finds Qt's own name box by its object name. It exists only in Qt's own dialog,
            // hence DontUseNativeDialog above; if it is not found, the typed name stays as it is.
            auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (box == nullptr) {
                return;
            }
            const std::string name = box->text().toStdString();
            // Only a known track extension is replaced: "walk.gpx" becomes "walk.kml" when KML is
            // picked, while a name with some other ending is left alone.
            if (track::TypeOfName(name)) {
                const size_t dot = name.find_last_of('.');
                box->setText(QString::fromStdString(name.substr(0, dot) + info.extension));
            }
        });
    dialog.setDefaultSuffix(QStringLiteral("gpx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // An unknown filter gives -1, which is raised to 0, so the answer falls back to the table's
    // first type.
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    return TTrackSaveAnswer{
        dialog.selectedFiles().first().toStdString(),
        track::kTrackFileTypes[static_cast<size_t>(std::max<qsizetype>(index, 0))].type};
}

void TQtTrackDialogs::ShowError(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool TQtTrackDialogs::OpenWithDesktop(const std::string& path) {
    // Built as a local file's URL, so that characters such as '#' or '%' in the name are not read
    // as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

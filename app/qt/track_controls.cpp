#include "app/qt/track_controls.h"

#include <QString>

#include "form/form1_core.h"

namespace {

// The core keeps file names in the system's encoding; the panel in UTF-8.
std::string Utf8FromLocal(const std::string& name) {
    return QString::fromLocal8Bit(name.c_str()).toStdString();
}

}  // namespace

TTrackControls::TTrackControls(form::TForm1Core& core, QWidget& transcript, QWidget& owner)
    : core_(core), owner_(owner), dialogs_(std::make_unique<TQtTrackDialogs>(&owner)) {
    core_.Session().AddListener(*this);
    // On the transcript: its menu shows them, and their keys work while it has the focus.
    show_ = new QAction(QStringLiteral("Show &Track"), &transcript);
    show_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    show_->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(show_, &QAction::triggered, &transcript, [this] { ShowTrack(); });
    save_ = new QAction(QStringLiteral("Save Track &As..."), &transcript);
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    save_->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(save_, &QAction::triggered, &transcript, [this] { SaveAs(); });
    transcript.addAction(show_);
    transcript.addAction(save_);
    Changed(true);
}

TTrackControls::~TTrackControls() {
    core_.Session().RemoveListener(*this);
}

void TTrackControls::SetDialogs(std::unique_ptr<ITrackDialogs> dialogs) {
    dialogs_ = std::move(dialogs);
}

bool TTrackControls::DownloadRunning() const {
    return core_.DownloadRunning();
}

void TTrackControls::DownloadBegan() {
    panel_.DownloadBegan(Utf8FromLocal(core_.Session().State().capturePath));
    Changed(true);
}

void TTrackControls::BlockCame(std::string_view recordText, size_t) {
    panel_.BlockCame(recordText);
    Changed(false);
}

void TTrackControls::DownloadEnded(com::TDownloadEnd) {
    panel_.DownloadEnded();
    Changed(true);
}

void TTrackControls::Changed(bool now) {
    save_->setEnabled(panel_.CanSave());
    if (window_) {
        if (now) {
            window_->Refresh();
        } else {
            window_->TrackChanged();
        }
    }
}

void TTrackControls::Show(const cli::TTrackPanelError& error) {
    dialogs_->ShowError(error.title, error.text);
}

void TTrackControls::ShowTrack() {
    if (!window_) {
        window_ = std::make_unique<TTrackWindow>(*this, &owner_);
    }
    window_->Refresh();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool TTrackControls::SaveAs() {
    if (!panel_.CanSave()) {
        return false;
    }
    const auto answer = dialogs_->AskSaveTrack(panel_.DefaultSaveName());
    if (!answer) {
        return false;
    }
    const auto error =
        panel_.Save(answer->path, answer->type, Utf8FromLocal(core_.CaptureFileName));
    if (error) {
        Show(*error);
    }
    Changed(true);
    return !error;
}

bool TTrackControls::Open() {
    const auto path = dialogs_->AskOpenFileName();
    if (!path) {
        return false;
    }
    const auto error = panel_.Open(*path);
    if (error) {
        Show(*error);
        return false;
    }
    Changed(true);
    return true;
}

void TTrackControls::ShowSaved() {
    if (panel_.LastSaved() && !dialogs_->OpenWithDesktop(*panel_.LastSaved())) {
        Show(panel_.NoProgramForSaved());
    }
}

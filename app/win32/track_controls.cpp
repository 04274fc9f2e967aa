#include "app/win32/track_controls.h"

#include "app/win32/memo.h"
#include "form/form1_core.h"

TTrackControls::TTrackControls(form::TForm1Core& core, TMemo& transcript, HWND owner)
    : core_(core), owner_(owner), dialogs_(std::make_unique<TWin32TrackDialogs>()) {
    core_.Session().AddListener(*this);
    // On the transcript: its menu shows them, and their keys work while it has the focus.
    transcript.AddCommands({
        {L"Show &Track\tCtrl+T", 'T', false, [] { return true; }, [this] { ShowTrack(); }},
        {L"Save Track &As...\tCtrl+Shift+S", 'S', true, [this] { return panel_.CanSave(); },
         [this] { SaveAs(); }},
    });
}

HWND TTrackControls::Owner() const {
    return window_ && IsWindowVisible(window_->Handle()) ? window_->Handle() : owner_;
}

TTrackControls::~TTrackControls() {
    core_.Session().RemoveListener(*this);
}

bool TTrackControls::DownloadRunning() const {
    return core_.DownloadRunning();
}

void TTrackControls::DownloadBegan() {
    // The core keeps the capture's name in UTF-8 here.
    panel_.DownloadBegan(core_.Session().State().capturePath);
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
    if (window_) {
        if (now) {
            window_->Refresh();
        } else {
            window_->TrackChanged();
        }
    }
}

void TTrackControls::Show(const cli::TTrackPanelError& error) {
    dialogs_->ShowError(Owner(), error.title, error.text);
}

void TTrackControls::ShowTrack() {
    if (!window_) {
        window_ = std::make_unique<TTrackWindow>(*this, owner_);
    }
    window_->Refresh();
    ShowWindow(window_->Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(window_->Handle());
}

bool TTrackControls::SaveAs() {
    if (!panel_.CanSave()) {
        return false;
    }
    const auto answer = dialogs_->AskSaveTrack(Owner(), panel_.DefaultSaveName());
    if (!answer) {
        return false;
    }
    const auto error = panel_.Save(answer->path, answer->type, core_.CaptureFileName);
    if (error) {
        Show(*error);
    }
    Changed(true);
    return !error;
}

bool TTrackControls::Open() {
    const auto path = dialogs_->AskOpenFileName(Owner());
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
    if (panel_.LastSaved() && !dialogs_->OpenWithDesktop(Owner(), *panel_.LastSaved())) {
        Show(panel_.NoProgramForSaved());
    }
}

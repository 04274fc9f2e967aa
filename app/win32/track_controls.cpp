/*
 * Keeps one live track, filled either by the session's download events or from a capture file, and
 * runs the save, the open and the Track window's state on it. Either source goes through Begin, a
 * feed and End, and replaces source_, downloaded_ and lastSaved_ along the way, because the status
 * line and the save read them as facts about the current track. Changes go through Changed to the
 * window, once there is one, and the window then pulls what it shows back through Track,
 * StatusText and LastSaved.
 */
#include "app/win32/track_controls.h"

#include <fstream>
#include <iterator>

#include "app/cli/file_steps.h"
#include "app/cli/track_export.h"
#include "app/win32/form1.h"

#include "app/win32/track_window.h"

TTrackControls::TTrackControls(TForm1& form)
    : form_(form), dialogs_(std::make_unique<TWin32TrackDialogs>()) {
    // The session refers to this object from here on, so the destructor takes it out again; the
    // form and its session must still exist then.
    form_.Core().Session().AddListener(*this);
    // On the transcript: its menu shows them, and their keys work while it has the focus.
    form_.Transcript().AddCommands({
        {L"Show &Track\tCtrl+T", 'T', false, [] { return true; }, [this] { ShowTrack(); }},
        {L"Save Track &As...\tCtrl+Shift+S", 'S', true, [this] { return track_.HasPoints(); },
         [this] { SaveAs(); }},
    });
}

// The save works from the transcript's menu too, with the Track window hidden or never made; a
// hidden window is no use as a dialog's owner, so the form stands in.
HWND TTrackControls::Owner() const {
    return window_ && IsWindowVisible(window_->Handle()) ? window_->Handle() : form_.Handle();
}

TTrackControls::~TTrackControls() {
    form_.Core().Session().RemoveListener(*this);
}

bool TTrackControls::DownloadRunning() const {
    return form_.Core().DownloadRunning();
}

void TTrackControls::DownloadBegan() {
    track_.Begin();
    // The capture the records go to; none when not saved.
    source_ = form_.Core().Session().State().capturePath;
    downloaded_ = true;
    // The saved file holds the track before this one; kept, it would make StatusText say "Saved
    // as" for records that are not in it.
    lastSaved_.reset();
    Changed(true);
}

void TTrackControls::BlockCame(std::string_view recordText, size_t) {
    track_.FeedBlock(recordText);
    // Blocks come fast, so the window may gather several into one redraw; the start and the end
    // ask for a refresh at once.
    Changed(false);
}

void TTrackControls::DownloadEnded(com::TDownloadEnd) {
    track_.End();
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

void TTrackControls::ShowTrack() {
    if (!window_) {
        window_ = std::make_unique<TTrackWindow>(*this, form_.Handle());
    }
    // While hidden, the window ignores TrackChanged, so it has to catch up before it is shown.
    window_->Refresh();
    ShowWindow(window_->Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(window_->Handle());
}

// The track's name in the files: the capture's, without folder and extension.
static std::string SourceNameOf(const std::string& source_) {
    return source_.empty() ? std::string("track") : cli::TrackNameOf(source_);
}

std::string TTrackControls::StatusText() const {
    if (!track_.HasPoints()) {
        if (track_.RecordText().empty()) {
            // Either field alone would miss a case: an unsaved download leaves source_ empty, and
            // an opened capture clears downloaded_.
            return downloaded_ || !source_.empty()
                       ? "Nothing to show: no records came."
                       : "Nothing to show: no track downloaded or opened yet.";
        }
        return "Nothing to show: no valid fix in the records.";
    }
    // Comes before the download check, so a save made halfway keeps its line until another track
    // begins.
    if (lastSaved_) {
        return "Saved as " + *lastSaved_;
    }
    if (!track_.Ended()) {
        return "Downloading: the track grows with every block.";
    }
    return source_.empty() ? "The track of the last download." : "The track of " + source_;
}

bool TTrackControls::SaveAs() {
    if (!track_.HasPoints()) {
        return false;
    }
    const auto answer = dialogs_->AskSaveTrack(
        Owner(), track::DefaultTrackFileName(source_, track::TTrackFileType::Gpx));
    if (!answer) {
        return false;
    }
    const auto [path, type] = track::SaveTarget(answer->path, answer->type);
    const std::string& capture = form_.Core().CaptureFileName;
    // Writing over either capture would destroy the records the track is made from. Equal strings
    // settle the plain case; SameFile is asked as well because two spellings can name one file.
    for (const std::string& kept : {capture, source_}) {
        if (!kept.empty() && (kept == path || cli::SameFile(kept, path))) {
            dialogs_->ShowError(Owner(), "Save Track As",
                                "The track is not saved over its capture file " + kept + ".");
            return false;
        }
    }
    cli::TTrackTargets targets;
    switch (type) {
        case track::TTrackFileType::Gpx:
            targets.gpx = path;
            break;
        case track::TTrackFileType::Kml:
            targets.kml = path;
            break;
        case track::TTrackFileType::GeoJson:
            targets.geojson = path;
            break;
        case track::TTrackFileType::Csv:
            targets.csv = path;
            break;
    }
    cli::TTrackExport writing(targets, SourceNameOf(source_));
    std::optional<std::string> error;
    if (!writing.Begin()) {
        error = writing.Error();
    } else {
        // The file is made from the record text, not from the drawn points. During a download that
        // is the text received so far.
        writing.Feed(track_.RecordText());
        switch (writing.Finish()) {
            case cli::TTrackExport::TOutcome::Written:
                break;
            case cli::TTrackExport::TOutcome::NoTrack:
                error = "No valid fix to save.";
                break;
            case cli::TTrackExport::TOutcome::FileError:
                error = writing.Error();
                break;
        }
    }
    if (error) {
        dialogs_->ShowError(Owner(), "Save Track As",
                            error->empty() ? "The track was not saved." : *error);
        // lastSaved_ is left alone, so an earlier save of this track can still be opened.
        Changed(true);
        return false;
    }
    lastSaved_ = path;
    Changed(true);
    return true;
}

// Must not run during a download, whose next blocks would be added to the opened track; the window
// disables its button while one runs.
bool TTrackControls::Open() {
    const auto path = dialogs_->AskOpenFileName(Owner());
    if (!path) {
        return false;
    }
    std::ifstream in = cli::OpenForReading(*path);
    std::string text;
    if (in) {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Checked before Begin, so a file that cannot be opened leaves the current track and its state
    // as they were.
    if (!in && !in.eof()) {
        dialogs_->ShowError(Owner(), "Open", "Cannot read " + *path + ".");
        return false;
    }
    track_.Begin();
    track_.Feed(text);
    track_.End();
    source_ = *path;
    downloaded_ = false;
    lastSaved_.reset();
    Changed(true);
    return true;
}

void TTrackControls::ShowSaved() {
    if (lastSaved_ && !dialogs_->OpenWithDesktop(Owner(), *lastSaved_)) {
        dialogs_->ShowError(Owner(), "Open Saved File",
                            "No program on this desktop opens " + *lastSaved_ + ".");
    }
}

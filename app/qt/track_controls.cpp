/*
 * Keeps one track, fed either by the download's events or by a file the user opens, and lets the
 * user show and save it. The session's events feed track_ and end in Changed, which passes the
 * news on to the save action and the window. Saving replays the track's record text through an
 * exporter. source_, downloaded_, lastSaved_ and lastError_ describe the current track together,
 * so a new download and an opened file each set all four.
 */
#include "app/qt/track_controls.h"

#include <fstream>
#include <iterator>

#include "app/cli/file_steps.h"
#include "app/cli/track_export.h"
#include "app/qt/form1.h"
#include "app/qt/memo.h"
#include "app/qt/track_window.h"

TTrackControls::TTrackControls(TForm1& form)
    : form_(form), dialogs_(std::make_unique<TQtTrackDialogs>(&form)) {
    // The session refers to this object from here on, so the destructor has to take it off the
    // list again.
    form_.Core().Session().AddListener(*this);
    // On the transcript: its menu shows them, and their keys work while it has the focus.
    show_ = new QAction(QStringLiteral("Show &Track"), form_.Memo1);
    show_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    show_->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(show_, &QAction::triggered, form_.Memo1, [this] { ShowTrack(); });
    save_ = new QAction(QStringLiteral("Save Track &As..."), form_.Memo1);
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    save_->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(save_, &QAction::triggered, form_.Memo1, [this] { SaveAs(); });
    form_.Memo1->addAction(show_);
    form_.Memo1->addAction(save_);
    // Comes after both actions exist, because it sets save_, which stays disabled until the track
    // has points.
    Changed(true);
}

TTrackControls::~TTrackControls() {
    form_.Core().Session().RemoveListener(*this);
}

void TTrackControls::SetDialogs(std::unique_ptr<ITrackDialogs> dialogs) {
    dialogs_ = std::move(dialogs);
}

bool TTrackControls::DownloadRunning() const {
    return form_.Core().DownloadRunning();
}

void TTrackControls::DownloadBegan() {
    track_.Begin();
    // The capture the records go to, in the system's encoding; none when not saved.
    source_ =
        QString::fromLocal8Bit(form_.Core().Session().State().capturePath.c_str()).toStdString();
    downloaded_ = true;
    lastSaved_.reset();
    lastError_.reset();
    Changed(true);
}

void TTrackControls::BlockCame(std::string_view recordText, size_t) {
    track_.FeedBlock(recordText);
    Changed(false);
}

void TTrackControls::DownloadEnded(com::TDownloadEnd) {
    track_.End();
    Changed(true);
}

// With `now` the window refreshes at once, as after a beginning, an end, a save or an Open. A
// block passes false, and the window gathers such calls under its timer. Before the window exists
// only the save action changes.
void TTrackControls::Changed(bool now) {
    save_->setEnabled(track_.HasPoints());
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
        window_ = std::make_unique<TTrackWindow>(*this, &form_);
    }
    // The window ignores TrackChanged while hidden, so what came meanwhile is caught up here,
    // before it is seen.
    window_->Refresh();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

std::string TTrackControls::SourceName() const {
    return source_.empty() ? std::string("track") : cli::TrackNameOf(source_);
}

// The first case that holds wins, so the order matters: a save made during a download shows "Saved
// as" instead of "Downloading", until the next download or Open clears lastSaved_. A finished
// download without a capture path has an empty source_ and reads "The track of the last download."
std::string TTrackControls::StatusText() const {
    if (lastError_) {
        return *lastError_;
    }
    if (!track_.HasPoints()) {
        if (track_.RecordText().empty()) {
            return downloaded_ || !source_.empty()
                       ? "Nothing to show: no records came."
                       : "Nothing to show: no track downloaded or opened yet.";
        }
        return "Nothing to show: no valid fix in the records.";
    }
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
    const auto answer =
        dialogs_->AskSaveTrack(track::DefaultTrackFileName(source_, track::TTrackFileType::Gpx));
    if (!answer) {
        return false;
    }
    const auto [path, type] = track::SaveTarget(answer->path, answer->type);
    // The form's name is in the system's encoding, while `path` and source_ are UTF-8; converted,
    // they can be compared.
    const std::string capture =
        QString::fromLocal8Bit(form_.Core().CaptureFileName.c_str()).toStdString();
    // The capture named in the form and the file the shown track came from can differ, as after an
    // Open, so both are guarded. An empty name means there is no such file.
    for (const std::string& kept : {capture, source_}) {
        if (!kept.empty() && (kept == path || cli::SameFile(kept, path))) {
            dialogs_->ShowError("Save Track As",
                                "The track is not saved over its capture file " + kept + ".");
            return false;
        }
    }
    // Just the chosen type's path is filled in, so one file is asked for.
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
    cli::TTrackExport writing(targets, SourceName());
    std::optional<std::string> error;
    if (!writing.Begin()) {
        error = writing.Error();
    } else {
        // All the records held so far go in at once; during a download, later blocks are not in
        // the saved file.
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
        dialogs_->ShowError("Save Track As", error->empty() ? "The track was not saved." : *error);
        Changed(true);
        return false;
    }
    lastSaved_ = path;
    lastError_.reset();
    Changed(true);
    return true;
}

bool TTrackControls::Open() {
    const auto path = dialogs_->AskOpenFileName();
    if (!path) {
        return false;
    }
    std::ifstream in = cli::OpenForReading(*path);
    std::string text;
    if (in) {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Checked before track_ is touched: when the file cannot be opened, the track shown before
    // stays as it was.
    if (!in && !in.eof()) {
        dialogs_->ShowError("Open", "Cannot read " + *path + ".");
        return false;
    }
    track_.Begin();
    track_.Feed(text);
    track_.End();
    source_ = *path;
    downloaded_ = false;
    lastSaved_.reset();
    lastError_.reset();
    Changed(true);
    return true;
}

void TTrackControls::ShowSaved() {
    // Does nothing before the first save of the current track.
    if (lastSaved_ && !dialogs_->OpenWithDesktop(*lastSaved_)) {
        dialogs_->ShowError("Open Saved File",
                            "No program on this desktop opens " + *lastSaved_ + ".");
    }
}

/*
 * Holds one live track, filled either block by block from a download or at once from a capture
 * file, and writes it out on request. A download calls DownloadBegan, BlockCame for its blocks and
 * DownloadEnded; Open goes through the same begin, feed and end steps with the whole text. Save
 * replays the gathered record text through a fresh TTrackExport, so the live track is not changed
 * by it. The source name, the download flag and the last saved name steer the status line and the
 * suggested names.
 */
#include "app/cli/track_panel.h"

#include <iterator>

#include "app/cli/file_steps.h"
#include "app/cli/track_export.h"

namespace cli {

namespace {

// Sets exactly one target and leaves keepInvalid false.
TTrackTargets TargetsFor(const std::string& path, track::TTrackFileType type) {
    TTrackTargets targets;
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
    return targets;
}

}  // namespace

void TTrackPanel::DownloadBegan(std::string capture) {
    track_.Begin();
    source_ = std::move(capture);
    downloaded_ = true;
    // Otherwise StatusText would go on naming the file saved from the previous track.
    lastSaved_.reset();
}

void TTrackPanel::BlockCame(std::string_view recordText) {
    track_.FeedBlock(recordText);
}

void TTrackPanel::DownloadEnded() {
    track_.End();
}

std::string TTrackPanel::DefaultSaveName() const {
    return track::DefaultTrackFileName(source_, track::TTrackFileType::Gpx);
}

std::string TTrackPanel::TrackName() const {
    return source_.empty() ? std::string("track") : TrackNameOf(source_);
}

std::optional<TTrackPanelError> TTrackPanel::Save(const std::string& answeredPath,
                                                  track::TTrackFileType picked,
                                                  const std::string& capture) {
    static const std::string kTitle = "Save Track As";
    if (!track_.HasPoints()) {
        return TTrackPanelError{kTitle, "No valid fix to save."};
    }
    const auto [path, type] = track::SaveTarget(answeredPath, picked);
    // Both are checked because the track may come from an opened file while the window names
    // another capture. The test uses the path from SaveTarget, since that one is written, and
    // SameFile is asked when the spellings differ.
    for (const std::string& kept : {capture, source_}) {
        if (!kept.empty() && (kept == path || SameFile(kept, path))) {
            return TTrackPanelError{kTitle,
                                    "The track is not saved over its capture file " + kept + "."};
        }
    }
    TTrackExport writing(TargetsFor(path, type), TrackName());
    std::optional<std::string> error;
    if (!writing.Begin()) {
        error = writing.Error().value_or("");
    } else {
        // Nothing here waits for the download to end, so a save midway writes the records gathered
        // so far.
        writing.Feed(track_.RecordText());
        switch (writing.Finish()) {
            case TTrackExport::TOutcome::Written:
                break;
            case TTrackExport::TOutcome::NoTrack:
                error = "No valid fix to save.";
                break;
            case TTrackExport::TOutcome::FileError:
                error = writing.Error().value_or("");
                break;
        }
    }
    if (error) {
        return TTrackPanelError{kTitle, error->empty() ? "The track was not saved." : *error};
    }
    // Reached only on success; a failed save keeps the earlier name.
    lastSaved_ = path;
    return std::nullopt;
}

std::optional<TTrackPanelError> TTrackPanel::Open(const std::string& path) {
    std::ifstream in = OpenForReading(path);
    std::string text;
    if (in) {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!in && !in.eof()) {
        return TTrackPanelError{"Open", "Cannot read " + path + "."};
    }
    // The old track is dropped only now, so a file that cannot be opened leaves it, its source and
    // the last saved name as they were.
    track_.Begin();
    track_.Feed(text);
    track_.End();
    source_ = path;
    downloaded_ = false;
    lastSaved_.reset();
    return std::nullopt;
}

TTrackPanelError TTrackPanel::NoProgramForSaved() const {
    return {"Open Saved File", "No program on this desktop opens " + lastSaved_.value_or("") + "."};
}

// The order of the tests sets the priority: a track without points comes first, then a saved name,
// even while blocks still arrive, then a running download, then the source.
std::string TTrackPanel::StatusText() const {
    if (!track_.HasPoints()) {
        if (track_.RecordText().empty()) {
            // Both are needed: a download without a capture file has no source name, and an opened
            // file does not set the flag.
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

}  // namespace cli

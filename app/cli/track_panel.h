#pragma once
// What the windows' Track panel does, written once for every window: the live track fed by a
// download's blocks, the line that says what there is, and the steps of "Open..." and
// "Save As..." (the capture is never the target; the file is written as trelvik-cli writes
// it). The windows keep only their dialogs, menus and drawing, and show the errors given here.

#include <optional>
#include <string>
#include <string_view>

#include "track/live_track.h"
#include "track/track_file_types.h"

namespace cli {

// An error to show in a box.
struct TTrackPanelError {
    std::string title;
    std::string text;
};

class TTrackPanel {
public:
    track::TLiveTrack& Track() { return track_; }
    const track::TLiveTrack& Track() const { return track_; }

    // A download's events. `capture`: the file its records go to, UTF-8; empty when none.
    void DownloadBegan(std::string capture);
    void BlockCame(std::string_view recordText);
    void DownloadEnded();

    // Saving needs points.
    bool CanSave() const { return track_.HasPoints(); }
    // The name the save dialog starts from: the capture's as GPX, "track" for none.
    std::string DefaultSaveName() const;
    // Writes the track to the answered name and type; `capture` is the window's capture file
    // (UTF-8), which like the track's own capture is never written over. Nothing when saved.
    std::optional<TTrackPanelError> Save(const std::string& answeredPath,
                                         track::TTrackFileType picked, const std::string& capture);
    // Reads a capture file (UTF-8 name) as the track; nothing when read.
    std::optional<TTrackPanelError> Open(const std::string& path);
    // When the desktop has no program for the file saved last.
    TTrackPanelError NoProgramForSaved() const;

    // The status line.
    std::string StatusText() const;
    const std::optional<std::string>& LastSaved() const { return lastSaved_; }

private:
    std::string TrackName() const;

    track::TLiveTrack track_;
    std::string source_;  // the capture the track came from, UTF-8; empty for none
    bool downloaded_ = false;
    std::optional<std::string> lastSaved_;
};

}  // namespace cli

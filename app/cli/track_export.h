#pragma once
// The track of a download or of capture files, to the files the user named (--gpx, --kml,
// --geojson, --csv). Each is written beside its name first (a safe output file) and renamed
// into place only when the track has points and the file is on the disk; then it is read back
// and must be equal. A track without points leaves no file at all, and a file there before
// stays. A device, a pipe or standard output is written in place, never renamed nor read back.

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/partial_files.h"
#include "track/track.h"

namespace cli {

struct TTrackTargets {
    std::optional<std::string> gpx, kml, geojson, csv;
    bool keepInvalid = false;
    bool Any() const { return gpx || kml || geojson || csv; }
};

class TTrackExport {
public:
    enum class TOutcome { Written, NoTrack, FileError };

    // `atSignal`: what a signal that ends the program does with the files beside.
    TTrackExport(const TTrackTargets& targets, std::string trackName,
                 TAtSignal atSignal = TAtSignal::Remove);
    ~TTrackExport();
    TTrackExport(const TTrackExport&) = delete;
    TTrackExport& operator=(const TTrackExport&) = delete;

    // Creates the files beside the targets; false with Error() when one cannot be.
    bool Begin();
    // Record text as the capture file holds it, in any pieces.
    void Feed(std::string_view bytes);
    // Ends the track and puts the files in place, or removes them.
    TOutcome Finish();
    // Ends the track of a download that stopped midway: the files there before stay, each
    // track so far is kept beside them, and their names are given (none when nothing came).
    std::vector<std::string> KeepBeside();
    // The targets a name leads to as they are, "" when none; for KeepBeside's line.
    std::vector<std::string> Untouched() const;

    const track::TTrackCounts& Counts() const { return builder_->Counts(); }
    const track::TTrackFigures& Figures() const { return figures_.Figures(); }
    const std::optional<std::string>& Error() const { return error_; }
    // The names written, for the summary.
    std::vector<std::string> Written() const;
    // "track: 1204 points written in 2 segments to a.gpx, a.kml", the figures, then a line per
    // kind of line skipped; each line without the program's name.
    std::vector<std::string> Summary() const;

private:
    struct TFile;
    bool PutInPlace(TFile& file);

    TTrackTargets targets_;
    std::string name_;
    std::vector<std::unique_ptr<TFile>> files_;
    track::TTrackFanOut fanOut_;
    track::TTrackFiguresSink figures_;
    std::unique_ptr<track::TTrackBuilder> builder_;
    std::optional<std::string> error_;
    TAtSignal atSignal_;
    uint64_t fed_ = 0;
    bool finished_ = false;
};

// The track name for a capture's path: its file name without the folder and the extension.
std::string TrackNameOf(const std::string& capturePath);

// FNV-1a over the bytes, to tell a file read back from what was written without keeping it.
struct TContentCheck {
    uint64_t hash = 14695981039346656037ull;
    uint64_t size = 0;
    void Add(std::string_view bytes);
    bool operator==(const TContentCheck&) const = default;
};
// The check of a file's bytes as they are read back now; nullopt when it cannot be read.
std::optional<TContentCheck> CheckOfFile(const std::string& path);
// A file by its UTF-8 name, for reading bytes.
std::ifstream OpenForReading(const std::string& path);

}  // namespace cli

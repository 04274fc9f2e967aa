#pragma once
// trelvik-cli export: the track of capture files that the window or an earlier download
// wrote ("-" for standard input), to GPX, KML, GeoJSON and CSV.

#include <functional>
#include <string>
#include <vector>

#include "app/cli/track_export.h"

namespace cli {

// Reports on standard error, each line starting with `program`; with `stats`, the track's
// figures on standard output too. Returns the exit code. Once `interrupted` says so, it stops
// at its next piece, and a file there before stays.
int RunExport(
    const std::vector<std::string>& captures, const TTrackTargets& targets,
    const std::string& program, const std::function<bool()>& interrupted = [] { return false; },
    bool stats = false);

// The end of a track's export, for export and download alike: the summary, or why there is no
// file. Returns kSuccess, kNoTrack or kFileError.
int ReportTrack(TTrackExport& track, TTrackExport::TOutcome outcome, const std::string& source,
                const std::string& program);

}  // namespace cli

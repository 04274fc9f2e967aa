#pragma once
// trelvik-cli download with its track (--gpx and the like) and --clear-after, which erases the
// logger's log only when the data is safe: the download ended with its end line, every NMEA
// sentence in it passed its checksum, the capture and the track are on the disk (synced with
// their folder, read back equal; the --output transcript synced too), no signal came, and the
// question was answered Yes or --yes given. Otherwise nothing is erased and one line says why.
// The track files, like the capture, replace files there before only after the end line.

#include <functional>
#include <string>

#include "app/cli/session.h"
#include "app/cli/track_export.h"

namespace cli {

struct TDownloadCommand {
    TCliSession::TDownloadOptions options;
    TTrackTargets track;
    std::string outputPath;  // the --output file, "" for standard output
    bool clearAfter = false;
    TAsk ask;  // empty: nobody to ask
    // Whether a signal came; the work ends at its next step then.
    std::function<bool()> interrupted = [] { return false; };
};

int RunDownload(TCliSession& session, const std::string& port, ITranscriptSink& transcript,
                TDownloadCommand command);

}  // namespace cli

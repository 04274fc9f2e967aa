#pragma once
// trelvik-cli download with its track (--gpx and the like) and --clear-after, which erases the
// logger's log only when the data is safe: the download ended with its end line, the capture
// and the track are on the disk (synced with their folder, read back equal; the --output
// transcript synced too), and the question was answered Yes or --yes given. Otherwise nothing
// is erased and one line says why.

#include <string>

#include "app/cli/session.h"
#include "app/cli/track_export.h"

namespace cli {

struct TDownloadCommand {
    TCliSession::TDownloadOptions options;
    TTrackTargets track;
    std::string outputPath;  // the --output file, "" for standard output
    bool clearAfter = false;
    TCliDialogs::TAsk ask;  // empty: nobody to ask
};

int RunDownload(TCliSession& session, const std::string& port, ITranscriptSink& transcript,
                TDownloadCommand command);

}  // namespace cli

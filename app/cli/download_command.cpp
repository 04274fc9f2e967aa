#include "app/cli/download_command.h"

#include <memory>

#include "app/cli/durable_file.h"
#include "app/cli/exit_codes.h"
#include "app/cli/export_command.h"
#include "app/cli/file_steps.h"

namespace cli {

namespace {

// Why the log must stay, or nullopt when it may be erased.
std::optional<std::string> WhyNotSafe(int downloadCode, const std::string& capture,
                                      const TContentCheck& expected, const TTrackExport* track,
                                      std::optional<TTrackExport::TOutcome> trackOutcome) {
    if (downloadCode == kFileError)
        return "a file of the download could not be written";
    if (downloadCode != kSuccess)
        return std::string("the download did not end with its end line");
    if (const auto error = FlushFileToDisk(capture))
        return "the capture file " + capture + " could not be written to the disk: " + *error;
    if (!SyncFolderOf(capture))
        return "the folder of the capture file " + capture + " could not be written to the disk";
    if (CheckOfFile(capture) != expected)
        return "the capture file " + capture + " reads back different from the download";
    if (track && trackOutcome != TTrackExport::TOutcome::Written)
        return std::string(trackOutcome == TTrackExport::TOutcome::NoTrack
                               ? "the download holds no track, so no track file was written"
                               : "the track file was not written");
    return std::nullopt;
}

}  // namespace

int RunDownload(TCliSession& session, const std::string& port, ITranscriptSink& transcript,
                TDownloadCommand command) {
    const std::string& program = session.ProgramName();
    std::unique_ptr<TTrackExport> track;
    if (command.track.Any()) {
        track = std::make_unique<TTrackExport>(
            command.track,
            command.options.capture ? TrackNameOf(*command.options.capture) : "Trelvik");
        if (!track->Begin()) {
            session.Fail(*track->Error());
            return kFileError;
        }
    }
    // What the capture file must hold afterwards, and the track, block by block.
    TContentCheck expected;
    command.options.onBlock = [&](std::string_view text) {
        expected.Add(text);
        expected.Add("\r\n");
        if (track) {
            track->Feed(text);
            track->Feed("\r\n");
        }
    };
    const int downloadCode = session.Download(port, transcript, command.options);
    int code = downloadCode;
    std::optional<TTrackExport::TOutcome> trackOutcome;
    if (track) {
        trackOutcome = track->Finish();
        const int trackCode = ReportTrack(*track, *trackOutcome, "the download", program);
        if (code == kSuccess)
            code = trackCode;
    }
    if (!command.clearAfter)
        return code;
    if (downloadCode == kInterrupted) {
        session.Fail("--clear-after: nothing erased: interrupted");
        return kInterrupted;
    }
    if (const auto why =
            WhyNotSafe(downloadCode, session.CapturePath(), expected, track.get(), trackOutcome)) {
        session.Fail("--clear-after: nothing erased: " + *why);
        return kNotErased;
    }
    if (!command.ask) {
        session.Fail(
            "--clear-after: nothing erased: no terminal to ask \"Readlly Clear Track Log?\"; "
            "give --yes");
        return kNotErased;
    }
    // Standard output is the transcript's.
    return session.ClearLog(port, command.ask, stderr);
}

}  // namespace cli

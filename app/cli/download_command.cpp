/*
 * Runs one download and decides whether the logger's log may be erased afterwards. Each block that
 * arrives goes to a content check and, when asked for, to the track export; the track is then
 * finished and reported. With --clear-after, the interruption, the files and the presence of
 * someone to ask are checked in that order, and ClearLog is reached only when all three pass.
 */
#include "app/cli/download_command.h"

#include <memory>

#include "app/cli/durable_file.h"
#include "app/cli/exit_codes.h"
#include "app/cli/export_command.h"
#include "app/cli/file_steps.h"
#include "app/cli/yes_no_prompt.h"

namespace cli {

namespace {

// A file the download wrote, on the disk with its folder entry; the reason when it is not.
std::optional<std::string> NotOnDisk(const std::string& what, const std::string& path) {
    // Both steps are needed: with the bytes flushed but the folder entry lost, a power cut could
    // still leave no file under that name.
    if (const auto error = FlushFileToDisk(path)) {
        return what + " " + path + " could not be written to the disk: " + *error;
    }
    if (!SyncFolderOf(path)) {
        return "the folder of " + what + " " + path + " could not be written to the disk";
    }
    return std::nullopt;
}

// Why the log must stay, or nullopt when it may be erased. `capture` and `output` are empty
// when not asked for.
std::optional<std::string> WhyNotSafe(int downloadCode, const std::string& capture,
                                      const TContentCheck& expected, const std::string& output,
                                      const TTrackExport* track,
                                      std::optional<TTrackExport::TOutcome> trackOutcome) {
    if (downloadCode == kFileError) {
        return "a file of the download could not be written";
    }
    if (downloadCode != kSuccess) {
        return std::string("the download did not end with its end line");
    }
    if (!capture.empty()) {
        if (auto why = NotOnDisk("the capture file", capture)) {
            return why;
        }
        // Compares the file as it reads back with what the blocks added up to, so a capture that
        // was flushed but differs still keeps the log. The output file is only flushed, not
        // compared.
        if (CheckOfFile(capture) != expected) {
            return "the capture file " + capture + " reads back different from the download";
        }
    }
    if (!output.empty()) {
        if (auto why = NotOnDisk("the output file", output)) {
            return why;
        }
    }
    // An empty outcome also differs from Written, so it refuses too. A download without a track
    // blocks the erasing even when its capture file passed.
    if (track && trackOutcome != TTrackExport::TOutcome::Written) {
        return std::string(trackOutcome == TTrackExport::TOutcome::NoTrack
                               ? "the download holds no track, so no track file was written"
                               : "the track file was not written");
    }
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
        // Comes before session.Download, so a track file that cannot be begun ends the command
        // before any transfer.
        if (!track->Begin()) {
            session.Fail(*track->Error());
            return kFileError;
        }
    }
    // What the capture file must hold afterwards, and the track, block by block.
    TContentCheck expected;
    // Holds references to `expected` and `track`, so it must not be called after this function
    // returns. The capture is expected to hold each block followed by CR LF: block "ab" counts as
    // the four bytes "ab\r\n". Another line ending in the file would make the comparison fail and
    // keep the log.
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
        // The download's own failure wins: kStopped with a track that gives kNoTrack returns
        // kStopped. downloadCode stays unchanged for the checks below.
        if (code == kSuccess) {
            code = trackCode;
        }
    }
    if (!command.clearAfter) {
        return code;
    }
    // Returned as kInterrupted rather than kNotErased, because the caller turns that code into 128
    // plus the signal's number.
    if (downloadCode == kInterrupted) {
        session.Fail("--clear-after: nothing erased: interrupted");
        return kInterrupted;
    }
    if (const auto why = WhyNotSafe(downloadCode, session.CapturePath(), expected,
                                    command.outputPath, track.get(), trackOutcome)) {
        session.Fail("--clear-after: nothing erased: " + *why);
        return kNotErased;
    }
    if (!command.ask) {
        session.Fail("--clear-after: nothing erased: " + NoTerminalToAsk());
        return kNotErased;
    }
    // Standard output is the transcript's.
    return session.ClearLog(port, command.ask, stderr);
}

}  // namespace cli

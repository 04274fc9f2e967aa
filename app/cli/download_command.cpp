#include "app/cli/download_command.h"

#include <memory>

#include "app/cli/durable_file.h"
#include "app/cli/exit_codes.h"
#include "app/cli/export_command.h"
#include "app/cli/file_steps.h"
#include "app/cli/record_check.h"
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
std::optional<std::string> WhyNotSafe(int downloadCode, const TRecordCheck& records,
                                      const std::string& capture, const TContentCheck& expected,
                                      const std::string& output, const TTrackExport* track,
                                      std::optional<TTrackExport::TOutcome> trackOutcome) {
    if (downloadCode == kFileError) {
        return "a file of the download could not be written";
    }
    if (downloadCode != kSuccess) {
        return std::string("the download did not end with its end line");
    }
    if (records.Damaged() > 0) {
        return records.Describe() + ", so the copy is not what the logger holds";
    }
    if (!capture.empty()) {
        if (auto why = NotOnDisk("the capture file", capture)) {
            return why;
        }
        if (CheckOfFile(capture) != expected) {
            return "the capture file " + capture + " reads back different from the download";
        }
    }
    if (!output.empty()) {
        if (auto why = NotOnDisk("the output file", output)) {
            return why;
        }
    }
    if (track && trackOutcome != TTrackExport::TOutcome::Written) {
        return std::string(trackOutcome == TTrackExport::TOutcome::NoTrack
                               ? "the download holds no track, so no track file was written"
                               : "the track file was not written");
    }
    return std::nullopt;
}

// The line for the track files of a download that stopped midway.
std::string KeptTrackText(const std::vector<std::string>& kept,
                          const std::vector<std::string>& untouched) {
    auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) {
            text += (text.empty() ? "" : " and ") + name;
        }
        return text;
    };
    std::string text = "track: no track file written, the download did not end";
    if (!kept.empty()) {
        text += "; what came is kept in " + joined(kept);
    }
    if (!untouched.empty()) {
        text += "; " + joined(untouched) +
                (untouched.size() == 1 ? " stays as it was" : " stay as they were");
    }
    return text;
}

}  // namespace

int RunDownload(TCliSession& session, const std::string& port, ITranscriptSink& transcript,
                TDownloadCommand command) {
    const std::string& program = session.ProgramName();
    std::unique_ptr<TTrackExport> track;
    if (command.track.Any()) {
        track = std::make_unique<TTrackExport>(
            command.track,
            command.options.capture ? TrackNameOf(*command.options.capture) : "Trelvik",
            TAtSignal::Keep);
        if (!track->Begin()) {
            session.Fail(*track->Error());
            return kFileError;
        }
    }
    // What the capture file must hold afterwards, and the track, block by block.
    TContentCheck expected;
    TRecordCheck records;
    command.options.onBlock = [&](std::string_view text) {
        expected.Add(text);
        expected.Add("\r\n");
        records.Feed(text);
        records.Feed("\n");
        if (track) {
            track->Feed(text);
            track->Feed("\r\n");
        }
    };
    const int downloadCode = session.Download(port, transcript, command.options);
    records.Finish();
    int code = downloadCode;
    std::optional<TTrackExport::TOutcome> trackOutcome;
    if (track && downloadCode == kSuccess && !command.interrupted()) {
        trackOutcome = track->Finish();
        code = ReportTrack(*track, *trackOutcome, "the download", program);
    } else if (track) {
        // As the capture: what was there stays until a download ends with its end line.
        const std::vector<std::string> kept = track->KeepBeside();
        const std::vector<std::string> untouched = track->Untouched();
        if (!kept.empty() || !untouched.empty()) {
            session.Fail(KeptTrackText(kept, untouched));
        }
    }
    if (code != kInterrupted && command.interrupted()) {
        // The signal came once the download had ended: its files are whole where written.
        session.Fail("interrupted after the download had ended");
        code = kInterrupted;
    }
    if (!command.clearAfter) {
        return code;
    }
    auto notErased = [&](const std::string& why) {
        session.Fail("--clear-after: nothing erased: " + why);
    };
    if (code == kInterrupted) {
        notErased("interrupted");
        return kInterrupted;
    }
    if (const auto why = WhyNotSafe(downloadCode, records, session.CapturePath(), expected,
                                    command.outputPath, track.get(), trackOutcome)) {
        notErased(*why);
        return command.interrupted() ? kInterrupted : kNotErased;
    }
    if (!command.ask) {
        notErased(NoTerminalToAsk());
        return kNotErased;
    }
    if (command.interrupted()) {
        notErased("interrupted");
        return kInterrupted;
    }
    // A signal that comes until the answer is given erases nothing.
    const auto interrupted = command.interrupted;
    const TAsk ask = command.ask;
    const TAsk askUnlessInterrupted = [&](const std::string& title, const std::string& text) {
        return !interrupted() && ask(title, text) && !interrupted();
    };
    // Standard output is the transcript's.
    const int cleared = session.ClearLog(port, askUnlessInterrupted, stderr);
    if (cleared == kAnsweredNo && interrupted()) {
        notErased("interrupted");
        return kInterrupted;
    }
    return cleared;
}

}  // namespace cli

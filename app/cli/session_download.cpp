// The session's download: the transcript and the capture as the logger session makes them,
// the files kept safe until the end line, and how it ended.

#include <cstdio>

#include "app/cli/exit_codes.h"
#include "app/cli/port_reasons.h"
#include "app/cli/session.h"
#include "app/cli/terminal.h"
#include "form/session_view.h"
#include "form/text_files.h"
#include "platform/error_box.h"

namespace cli {

int TCliSession::Download(const std::string& port, ITranscriptSink& transcript,
                          const TDownloadOptions& options) {
    if (!Open(port)) {
        return kPortError;
    }
    // The capture goes beside a file already there, until the end line says it is whole.
    std::optional<TSafeOutputFile> capture;
    if (const auto failed = BeginFiles(transcript, options, capture)) {
        return *failed;
    }
    std::optional<TProgressLine> line;
    if (options.progress) {
        line.emplace(stderr, TerminalColumns(), ClearToEndOfLine());
    }
    TDownloadRun run{port, transcript, options, line ? &*line : nullptr,
                     std::chrono::steady_clock::now()};
    RunExchange(run);
    TEnding ending = Ending(transcript);
    Close();
    FinishFiles(ending, transcript, capture);
    Report(ending, run);
    return ending.code;
}

std::optional<int> TCliSession::BeginFiles(ITranscriptSink& transcript,
                                           const TDownloadOptions& options,
                                           std::optional<TSafeOutputFile>& capture) {
    if (options.capture) {
        capture.emplace(WithTxtExtension(*options.capture));
        capturePath_ = capture->Path();
        // Created empty with the window's file steps, so its failures read as the window's.
        captureName_ = WithTxtExtension(capture->WritePath());
        try {
            CreateEmptyTextFile(captureName_);
        } catch (const std::exception& error) {
            Close();
            capture->Discard();
            Fail("capture file " + captureName_ + ": " + platform::ErrorBoxText(error.what()));
            return kFileError;
        }
        logger_->CaptureTo(captureName_);
    }
    if (!transcript.Begin()) {
        Close();
        if (capture) {
            capture->Discard();
        }
        Fail(*transcript.Error());
        return kFileError;
    }
    return std::nullopt;
}

// Start, then the loop until the session says the download is over or a file failed; then
// Stop if it still offers it, so nothing more goes to the logger and late replies are ignored.
void TCliSession::RunExchange(TDownloadRun& run) {
    outcome_.Reset();
    outcome_.keepBlockText = static_cast<bool>(run.options.onBlock);
    bytesReceived_ = 0;
    run_ = &run;
    logger_->StartDownload();
    if (run.line) {
        run.line->Show(ProgressText(Figures(run)));
    }
    loop_.Run([this] { Tick(); },
              [&] {
                  return outcome_.end || outcome_.noAnswer ||
                         logger_->State().activity == com::TActivity::Idle ||
                         outcome_.failure.has_value() || run.transcript.Error().has_value();
              });
    // A reply whose handling failed midway: its block is in the transcript all the same.
    PassBlockOn();
    run_ = nullptr;
    if (logger_->State().startStop == com::TStartStop::Stop) {
        logger_->StopDownload();
    }
}

void TCliSession::LineAdded(std::string_view line, bool replyLine) {
    if (!run_) {
        return;
    }
    if (run_->line && run_->options.progressSharesOutput) {
        run_->line->Hide();
    }
    run_->transcript.Add(line);
    // A reply's lines wait until its request is out; they are written right after it.
    if (!replyLine) {
        run_->transcript.Flush();
    }
}

// The block goes on once its reply's handler has returned, its next request written.
void TCliSession::ReplyHandled() {
    if (!run_) {
        return;
    }
    PassBlockOn();
    run_->transcript.Flush();
}

void TCliSession::PassBlockOn() {
    if (outcome_.blockText) {
        run_->options.onBlock(*outcome_.blockText);
        outcome_.blockText.reset();
    }
}

TCliSession::TEnding TCliSession::Ending(const ITranscriptSink& transcript) {
    if (loop_.Interrupted()) {
        return {kInterrupted, "interrupted", ""};
    }
    if (const std::optional<std::string> error = std::move(outcome_.failure)) {
        outcome_.failure.reset();
        return {kFileError, "stopped", "capture file " + captureName_ + ": " + *error};
    }
    if (transcript.Error()) {
        return {kFileError, "stopped", *transcript.Error()};
    }
    if (NoAnswer()) {
        return {kNoAnswer, "no answer", NoAnswerText()};
    }
    if (outcome_.end != com::TDownloadEnd::EndLine) {
        return {
            kStopped, "stopped without the end line",
            "the download from " + described_ + " stopped without its end line: " +
                (LineHungUp(openedDevice_) ? "the line was hung up" : "the logger fell silent")};
    }
    return {kSuccess, "done", ""};
}

void TCliSession::FinishFiles(TEnding& ending, ITranscriptSink& transcript,
                              std::optional<TSafeOutputFile>& capture) {
    // Whatever the outcome, the bytes so far are what "Save" would write now.
    transcript.Finish();
    if (ending.code == kSuccess && transcript.Error()) {
        ending.code = kFileError;
        ending.message = *transcript.Error();
    }
    std::vector<TSafeOutputFile*> files;
    if (capture) {
        files.push_back(&*capture);
    }
    if (TSafeOutputFile* output = transcript.File()) {
        files.push_back(output);
    }
    if (ending.code == kSuccess) {
        // Whole: each file takes its place.
        for (TSafeOutputFile* file : files) {
            if (const auto error = file->Commit(); error && ending.message.empty()) {
                ending.code = kFileError;
                ending.message = file->Path() + ": " + *error;
            }
        }
    }
    if (ending.code != kSuccess) {
        const std::string kept = KeptFilesText(files, outcome_.blocks > 0);
        if (!kept.empty()) {
            ending.message = (ending.message.empty() ? ending.outcome : ending.message) + kept;
        }
    }
}

void TCliSession::Report(const TEnding& ending, const TDownloadRun& run) {
    if (run.line) {
        run.line->Finish(SummaryText(Figures(run), ending.outcome));
    } else if (run.options.summary) {
        std::fprintf(stderr, "%s\n", SummaryText(Figures(run), ending.outcome).c_str());
        std::fflush(stderr);
    }
    if (!ending.message.empty()) {
        Fail(ending.message);
    }
}

TProgress TCliSession::Figures(const TDownloadRun& run) const {
    TProgress p;
    p.port = run.port;
    p.blocks = outcome_.blocks;
    p.bytes = bytesReceived_;
    p.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    p.total = TotalText();
    return p;
}

std::string TCliSession::KeptFilesText(const std::vector<TSafeOutputFile*>& files, bool anyBlock) {
    std::string kept, untouched;
    size_t untouchedCount = 0;
    for (TSafeOutputFile* file : files) {
        if (!file->Beside()) {
            continue;
        }
        if (anyBlock) {
            kept += (kept.empty() ? "" : " and ") + file->WritePath();
        } else {
            file->Discard();  // nothing came that it could keep
        }
        untouched += (untouched.empty() ? "" : " and ") + file->Path();
        ++untouchedCount;
    }
    std::string text;
    if (!kept.empty()) {
        text += "; what came is kept in " + kept;
    }
    if (!untouched.empty()) {
        text +=
            "; " + untouched + (untouchedCount == 1 ? " stays as it was" : " stay as they were");
    }
    return text;
}

}  // namespace cli

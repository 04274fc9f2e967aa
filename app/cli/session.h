#pragma once
// One command of the shell against the logger: the logger session driven by its commands,
// what its events and state say happened, and the outcome as an exit code.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "COM/exchange_events.h"
#include "COM/logger_session.h"
#include "app/cli/ask.h"
#include "app/cli/cli_loop.h"
#include "app/cli/progress.h"
#include "app/cli/safe_output_file.h"
#include "app/cli/transcript_sink.h"

namespace cli {

class TCliSession : private com::ITranscriptLines {
public:
    struct TDownloadOptions {
        std::optional<std::string> capture;  // the capture file's name as given
        bool progress = false;               // the line on standard error
        bool progressSharesOutput = false;   // standard output is that terminal too
        bool summary = false;                // the summary line, also without the progress
        // Each block's record text, in order, as the capture file gets it (without its CR LF).
        std::function<void(std::string_view)> onBlock;
    };

    // `loop` must outlive the session.
    explicit TCliSession(TCliLoop& loop);
    ~TCliSession();
    TCliSession(const TCliSession&) = delete;
    TCliSession& operator=(const TCliSession&) = delete;

    // The capture file's name as the download completed it ("" before a download chose one).
    const std::string& CapturePath() const { return capturePath_; }
    // The name errors begin with, the program's title.
    const std::string& ProgramName() const { return title_; }
    // The logger session, for a listener of its own.
    com::TLoggerSession& Logger() { return *logger_; }
    // One line on standard error: "trelvik-cli: message".
    void Fail(const std::string& message);
    // Gives the port back at once, from any thread, as Close does: for a signal that comes
    // while the session waits on the terminal, or a second one.
    void ReleasePortNow();

    int Sum(const std::string& port);
    int Download(const std::string& port, ITranscriptSink& transcript,
                 const TDownloadOptions& options);
    // `ask` answers "Readlly Clear Track Log?"; it is asked only once the port is open. The
    // logger's confirmation goes to `confirmation`.
    int ClearLog(const std::string& port, TAsk ask, std::FILE* confirmation = stdout);

private:
    // What the session said during one command.
    struct TOutcome : com::IExchangeEvents {
        uint64_t blocks = 0;
        std::optional<com::TDownloadEnd> end;
        bool noAnswer = false;
        bool erased = false;
        bool keepBlockText = false;
        // The last block's records, until its reply's handler has returned.
        std::optional<std::string> blockText;
        std::optional<com::TOpenFailure> openFailure;
        // A reply's handling that failed (the capture file), as an error box would show it.
        std::optional<std::string> failure;

        void Reset() { *this = TOutcome(); }
        void OpeningFailed(const com::TOpenFailure& why) override { openFailure = why; }
        void BlockCame(std::string_view text, size_t /*recordBytes*/) override {
            ++blocks;
            if (keepBlockText) {
                blockText = std::string(text);
            }
        }
        void DownloadEnded(com::TDownloadEnd why) override { end = why; }
        void NoAnswer() override { noAnswer = true; }
        void LogErased() override { erased = true; }
    };
    // The download under way: where its lines, blocks and progress go.
    struct TDownloadRun {
        const std::string& port;
        ITranscriptSink& transcript;
        const TDownloadOptions& options;
        TProgressLine* line;  // none without the progress line
        std::chrono::steady_clock::time_point started;
    };
    // How a download ended: its exit code, the summary's word and the error line, if any.
    struct TEnding {
        int code;
        std::string outcome;
        std::string message;
    };

    bool Open(const std::string& port);
    void Close();
    void Tick();
    // Runs the loop until the session is idle again.
    void RunUntilIdle();
    bool NoAnswer() const { return outcome_.noAnswer; }
    // The total as the window shows it: "..." while asked, "Error!" after the silence.
    std::string TotalText() const;
    // The logger's silence after the resend, named as the window shows it.
    std::string NoAnswerText() const;
    void FailNoAnswer();
    // Flushes standard output; false with the error line when it failed.
    bool PrintedToStandardOutput();

    // The download's steps, in order.
    std::optional<int> BeginFiles(ITranscriptSink& transcript, const TDownloadOptions& options,
                                  std::optional<TSafeOutputFile>& capture);
    void RunExchange(TDownloadRun& run);
    TEnding Ending(const ITranscriptSink& transcript);
    void FinishFiles(TEnding& ending, ITranscriptSink& transcript,
                     std::optional<TSafeOutputFile>& capture);
    void Report(const TEnding& ending, const TDownloadRun& run);
    TProgress Figures(const TDownloadRun& run) const;
    // Hands the last block on once its reply's handler has returned.
    void PassBlockOn();
    // "; what came is kept in A, B stays as it was" for the files a failed download leaves.
    static std::string KeptFilesText(const std::vector<TSafeOutputFile*>& files, bool anyBlock);

    // com::ITranscriptLines: the download's transcript, as the session adds its lines.
    void LineAdded(std::string_view line, bool replyLine) override;
    void ReplyHandled() override;

    TCliLoop& loop_;
    std::string title_;
    TOutcome outcome_;
    TDownloadRun* run_ = nullptr;
    uint64_t bytesReceived_ = 0;
    std::string described_;     // the port and its device, as at the last opening
    std::string openedDevice_;  // what LineHungUp asks about
    std::string capturePath_;
    std::string captureName_;  // the file the session appends to, as it was created
    // Last: it is destroyed first, before what it uses.
    std::unique_ptr<com::TLoggerSession> logger_;
};

}  // namespace cli

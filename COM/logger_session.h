#pragma once
// The logger session: one serial port, the exchange engine and the record sinks (with the
// capture file's writer), driven by commands that say what the user wants. Its state is typed
// and can be read at any time (State()); any number of listeners are told its events.
//
// How a shell gets hold of it to listen: the windows' presenter owns one, so in the Qt and
// the Win32 window it is `form.Core().Session()`; the terminal's command owns one too
// (cli::TCliSession::Logger()). Add a listener with AddListener(l) and remove it before it
// goes: `form.Core().Session().AddListener(trackBuilder)`. BlockCame carries each block's
// record text; DownloadBegan and DownloadEnded bracket a download.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "COM/exchange.h"
#include "COM/exchange_events.h"
#include "COM/link_host.h"
#include "COM/record_sinks.h"
#include "COM/session_state.h"
#include "platform/tcomm.h"
#include "platform/ui_dispatcher.h"

namespace com {

// Where the session's transcript lines go: the window's memo, a terminal's output.
class ITranscriptLines {
public:
    virtual ~ITranscriptLines() = default;
    // One line as added, without its CR LF. A reply's line (added while a chunk is handled,
    // before the request that answers it is written) may be laid out only at ReplyHandled.
    virtual void LineAdded(std::string_view line, bool replyLine) = 0;
    // A chunk's handling is over, its request written; also after a handling that failed.
    virtual void ReplyHandled() = 0;
};

class TLoggerSession : private ILinkHost {
public:
    // Shows a failure of a reply's handling, which skipped the rest of it.
    using TShowFailure = std::function<void(const std::exception&)>;

    // Everything given must outlive the session; chunks come through `ui`.
    TLoggerSession(platform::IUiDispatcher& ui, ITranscriptLines& transcript,
                   TShowFailure showFailure);
    TLoggerSession(const TLoggerSession&) = delete;
    TLoggerSession& operator=(const TLoggerSession&) = delete;

    // Listeners are told in the order added; each must outlive its stay.
    void AddListener(IExchangeEvents& listener) { exchange_.Listeners().Add(listener); }
    void RemoveListener(IExchangeEvents& listener) { exchange_.Listeners().Remove(listener); }
    // A sink of its own for every block's records, after the capture file.
    void AddSink(IRecordSink& sink) { exchange_.Records().Add(sink); }
    void RemoveSink(IRecordSink& sink) { exchange_.Records().Remove(sink); }

    // A snapshot of the state, at any time.
    TSessionState State() const;

    // The commands.
    // Opens the port `name` (COMn, or on POSIX a device path). When it cannot, listeners are
    // told OpeningFailed and the serial component's ECommsError escapes.
    void OpenPort(const std::string& name);
    void ClosePort();
    void StartDownload();
    void StopDownload();
    void AskTotal();
    // The answer to "Readlly Clear Track Log?": only Yes erases.
    void EraseLog(bool answeredYes);
    void Test();
    // "Display" ticked or not.
    void ShowRecords(bool shown) { exchange_.Records().ShowInTranscript(shown); }
    // The capture file the records are appended to; "" for none.
    void CaptureTo(const std::string& path) { exchange_.Records().CaptureTo(path); }
    // The reply timer's tick, every 100 ms.
    void Tick();

    // A chunk from the line is being handled: what it adds to the transcript waits until its
    // request is out.
    bool AnsweringReply() const { return answeringReply_; }
    // The serial component and the engine, for tests, the benchmark and the bytes counted.
    platform::TComm& Comm() { return comm_; }
    TExchange& Exchange() { return exchange_; }
    const TExchange& Exchange() const { return exchange_; }

private:
    // Keeps the last outcome as the events come; first on the list.
    class TOutcomeKeeper final : public IExchangeEvents {
    public:
        TLastOutcome last;
        void DownloadBegan() override { last = {TOutcome::DownloadBegan, {}, {}}; }
        void TotalChanged(int32_t) override { last = {TOutcome::TotalKnown, {}, {}}; }
        void DownloadEnded(TDownloadEnd why) override { last = {TOutcome::DownloadEnded, why, {}}; }
        void NoAnswer() override { last = {TOutcome::NoAnswer, {}, {}}; }
        void LogErased() override { last = {TOutcome::LogErased, {}, {}}; }
        void TestReply(int32_t, int32_t) override { last = {TOutcome::TestReplied, {}, {}}; }
        void PortOpened(const std::string&) override { last = {TOutcome::PortOpened, {}, {}}; }
        void PortClosed() override { last = {TOutcome::PortClosed, {}, {}}; }
        void OpeningFailed(const TOpenFailure& why) override {
            last = {TOutcome::OpeningFailed, {}, why.text};
        }
    };

    void Received(const uint8_t* buffer, uint16_t length);
    void Failed(const std::exception& error);
    // StateChanged, when what a listener can see changed since it was last told.
    void TellIfChanged();

    // ILinkHost
    void CommWrite(const uint8_t* data, uint16_t count) override;
    void TotalReadingChanged(TTotalReading reading, int32_t total) override;
    void StartStopChanged(TStartStop offers) override;
    void AddLine(std::string_view line) override;
    std::string CurrentDateText() override;
    std::string CurrentTimeText() override;

    ITranscriptLines& transcript_;
    TShowFailure showFailure_;
    TExchange exchange_{*this};
    TOutcomeKeeper outcome_;
    bool portOpen_ = false;
    std::string portName_;
    bool answeringReply_ = false;
    TActivity toldActivity_ = TActivity::Idle;
    // Last: it is destroyed first, before what its chunks reach.
    platform::TComm comm_;
};

}  // namespace com

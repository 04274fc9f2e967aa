#pragma once
// What the logger session tells its listeners, as typed events: the windows' presenter, the
// terminal, the benchmark and a track builder decide by these, never by reading a caption or
// a transcript line back. Any number of listeners may listen (TListeners).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace com {

// Why a download that had begun is over.
enum class TDownloadEnd : uint8_t {
    EndLine,       // the logger's short reply: the log is whole
    Stop,          // "Stop" was pressed
    Silence,       // no reply to a download request within its ticks
    FileError,     // the capture file (or another sink) failed; nothing more is asked for
    OtherCommand,  // GetSum, Clear Log or Test took the line over
};

// Why a port did not open: the port as given and the serial component's own text. What the
// system shows of the device (it is missing, held, forbidden) is the terminal's to add.
struct TOpenFailure {
    std::string port;
    std::string text;
};

// Every event has an empty default, so a listener overrides only what it needs.
class IExchangeEvents {
public:
    virtual ~IExchangeEvents() = default;

    // The first reply came and the first download request is out ("Start..." is shown).
    virtual void DownloadBegan() {}
    // A data reply's records, as the transcript and the capture file get them; raised before
    // the capture file is written. `recordBytes` counts the record bytes on the line.
    virtual void BlockCame(std::string_view /*recordText*/, size_t /*recordBytes*/) {}
    // A log reply reported a total other than the last one.
    virtual void TotalChanged(int32_t /*total*/) {}
    virtual void DownloadEnded(TDownloadEnd /*why*/) {}
    // The first log request of a command went unanswered, also after its resend.
    virtual void NoAnswer() {}
    // The logger confirmed the clearing ("Clear Track Log Ok!").
    virtual void LogErased() {}
    // One reply to the test command, its two fields.
    virtual void TestReply(int32_t /*offset*/, int32_t /*count*/) {}
    // The port `name` is open.
    virtual void PortOpened(const std::string& /*name*/) {}
    virtual void PortClosed() {}
    virtual void OpeningFailed(const TOpenFailure& /*why*/) {}
    // Something in the session's snapshot changed (the port, the activity, what the
    // Start/Stop button offers, the total, the sinks, the last outcome): read it again.
    virtual void StateChanged() {}
};

// Every listener added, told each event in the order they were added. A listener may add or
// remove listeners while it is told: one removed is told nothing more, one added is told
// from the next event on.
class TListeners final : public IExchangeEvents {
public:
    // Each must outlive its stay on the list; adding one already there does nothing.
    void Add(IExchangeEvents& listener) {
        if (std::find(list_.begin(), list_.end(), &listener) == list_.end()) {
            list_.push_back(&listener);
        }
    }
    void Remove(IExchangeEvents& listener) {
        const auto it = std::find(list_.begin(), list_.end(), &listener);
        if (it != list_.end()) {
            list_.erase(it);
        }
    }
    size_t Count() const { return list_.size(); }

    void DownloadBegan() override {
        Tell([](IExchangeEvents& l) { l.DownloadBegan(); });
    }
    void BlockCame(std::string_view text, size_t bytes) override {
        Tell([&](IExchangeEvents& l) { l.BlockCame(text, bytes); });
    }
    void TotalChanged(int32_t total) override {
        Tell([&](IExchangeEvents& l) { l.TotalChanged(total); });
    }
    void DownloadEnded(TDownloadEnd why) override {
        Tell([&](IExchangeEvents& l) { l.DownloadEnded(why); });
    }
    void NoAnswer() override {
        Tell([](IExchangeEvents& l) { l.NoAnswer(); });
    }
    void LogErased() override {
        Tell([](IExchangeEvents& l) { l.LogErased(); });
    }
    void TestReply(int32_t offset, int32_t count) override {
        Tell([&](IExchangeEvents& l) { l.TestReply(offset, count); });
    }
    void PortOpened(const std::string& name) override {
        Tell([&](IExchangeEvents& l) { l.PortOpened(name); });
    }
    void PortClosed() override {
        Tell([](IExchangeEvents& l) { l.PortClosed(); });
    }
    void OpeningFailed(const TOpenFailure& why) override {
        Tell([&](IExchangeEvents& l) { l.OpeningFailed(why); });
    }
    void StateChanged() override {
        Tell([](IExchangeEvents& l) { l.StateChanged(); });
    }

private:
    template <typename Event>
    void Tell(const Event& event) {
        // A copy, so the list may change meanwhile; each is asked again before it is told.
        const std::vector<IExchangeEvents*> listeners = list_;
        for (IExchangeEvents* listener : listeners) {
            if (std::find(list_.begin(), list_.end(), listener) != list_.end()) {
                event(*listener);
            }
        }
    }

    std::vector<IExchangeEvents*> list_;
};

}  // namespace com

// Feeds arbitrary sequences of chunks, ticks and button presses through the exchange engine
// and through a reference model of the exchange, and stops at the first step where they
// differ: the variables, every frame sent, Edit1, BitBtn4's caption, the transcript and the
// capture file. Each input byte picks an event; the bytes after it are that event's data.
// Any exception but a failing capture file escapes and counts as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "COM/exchange.h"
#include "form/session_view.h"
#include "fuzz/exchange_model.h"
#include "platform/exceptions.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
    uint16_t Word() {
        const uint8_t high = Byte();
        return static_cast<uint16_t>(high << 8 | Byte());
    }
    Bytes Take(size_t count) {
        Bytes bytes;
        while (count-- && !Empty()) {
            bytes.push_back(Byte());
        }
        return bytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A well-formed reply frame around fuzzed fields, so the deep states are reached.
Bytes Frame(Input& in) {
    static const uint16_t kLengths[] = {9, 14, 15, 16, 17, 18, 40, 300, 2048};
    const uint16_t length = kLengths[in.Byte() % std::size(kLengths)];
    Bytes frame{0x24, 0x24, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    frame.push_back(in.Byte() & 1 ? model::kTestCommand : model::kLogCommand);
    while (frame.size() < length - 2u) {
        frame.push_back(in.Byte());
    }
    frame.push_back(0x0D);
    frame.push_back(0x0A);
    return frame;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Where blocks go: a file that takes them, a name in a missing folder, or no name at all.
struct CaptureTargets {
    TempDir dir;
    const std::string working = dir / "capture.TXT";
    const std::string failing = dir / "gone/capture.TXT";
};

// The engine and the model must agree on everything after every event.
void Agree(const com::TExchange& x, const FakeHost& host, const model::Exchange& m) {
    Check(static_cast<int>(x.LinkState) == m.state);
    Check(x.ReplyTimer == m.timer);
    Check(x.PendingOp == m.pendingOp);
    Check(x.ReplyTag == m.tag);
    Check(x.BlockSeq == m.seq);
    Check(x.LastBlock == m.lastBlock);
    Check(x.ReportedTotal == m.total);
    Check(host.writes == m.writes);
    Check(host.edit1 == m.edit1);
    Check(form::StartStopCaption(x.StartStop) == m.caption);
    Check(host.memo == m.memo);
}

constexpr int kEvents = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CaptureTargets targets;
    WriteFile(targets.working, "");
    std::string captured;  // what the working capture file must hold

    Input in(data, size);
    FakeHost host;
    com::TExchange x(host);
    model::Exchange m;
    m.date = host.date;
    m.time = host.time;
    m.captureFileName = targets.working;
    m.captureWorks = true;
    // The records' sinks as the window sets them: shown while "Display" is ticked, captured
    // while "SaveToFile" is ticked with a name.
    const auto setSinks = [&] {
        x.Records().ShowInTranscript(m.display);
        x.Records().CaptureTo(m.saveToFile ? m.captureFileName : std::string());
    };
    setSinks();
    while (!in.Empty()) {
        if (host.memo.size() > 64) {
            host.memo.clear();
            m.memo.clear();
        }
        host.writes.clear();
        host.calls.clear();
        m.BeginEvent();
        std::optional<Bytes> chunk;
        bool failed = false;
        try {
            switch (in.Byte() % kEvents) {
                case 0:
                    chunk = in.Take(in.Word() % 2100);
                    break;
                case 1: {
                    chunk = in.Take(in.Byte() % 8);
                    const Bytes frame = Frame(in);
                    chunk->insert(chunk->end(), frame.begin(), frame.end());
                    break;
                }
                case 2:
                    for (int n = in.Byte() % 45; n > 0; --n) {
                        x.ReplyTick();
                        m.Tick();
                    }
                    break;
                case 3:
                    m.PressStartStop();
                    if (x.StartStop == com::TStartStop::Start) {
                        x.StartDownload();
                    } else {
                        x.StopDownload();
                    }
                    break;
                case 4:
                    m.PressGetSum();
                    x.AskTotal();
                    break;
                case 5:
                    m.answerYes = in.Byte() & 1;
                    m.PressClearLog();
                    if (m.answerYes) {
                        x.EraseLog();
                    }
                    break;
                case 6:
                    m.PressTest();
                    x.Test();
                    break;
                case 7:
                    m.display = !m.display;
                    setSinks();
                    break;
                case 8:
                    m.saveToFile = !m.saveToFile;
                    setSinks();
                    break;
                case 9:
                    x.BlockSeq = m.seq = in.Byte();
                    break;
                case 10:
                    // What the download button offers, set as a restored state would set it.
                    m.caption = in.Byte() & 1 ? "Start" : "Stop";
                    x.StartStop =
                        m.caption == "Start" ? com::TStartStop::Start : com::TStartStop::Stop;
                    break;
                case 11: {
                    const std::string* const names[] = {&targets.working, &targets.failing};
                    const uint8_t pick = in.Byte() % 3;
                    m.captureFileName = pick < 2 ? *names[pick] : "";
                    m.captureWorks = pick == 0;
                    setSinks();
                    break;
                }
            }
            if (chunk) {
                m.Chunk(*chunk);
                x.HandleReply(chunk->data(), chunk->size());
            }
        } catch (const platform::EInOutError&) {
            failed = true;  // a failing capture file ends the handler, as at the window's edge
        }

        if (chunk) {
            Check(x.Rx().RxCount == m.rxCount);
            Check(x.Rx().FindReply(0) == m.found);
        }
        Check(failed == m.captureFailed);
        Agree(x, host, m);
        if (!m.captured.empty()) {
            captured += m.captured;
            Check(ReadFile(targets.working) == captured);
        }
    }
    Check(ReadFile(targets.working) == captured);
    return 0;
}

// Feeds arbitrary sequences of chunks, ticks and button presses through the exchange engine
// and holds every step against what the protocol allows. Each input byte picks an event; the
// bytes after it are that event's data. Any exception but a failing capture file escapes and
// counts as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "COM/exchange.h"
#include "fuzz/reference_reply.h"
#include "platform/exceptions.h"
#include "support/fake_host.h"
#include "support/reply_builder.h"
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
        while (count-- && !Empty()) bytes.push_back(Byte());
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
    frame.push_back(in.Byte() & 1 ? 0x17 : 0x90);
    while (frame.size() < length - 2u) frame.push_back(in.Byte());
    frame.push_back(0x0D);
    frame.push_back(0x0A);
    return frame;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The exchange's variables, to tell whether an event changed any of them.
struct Variables {
    com::TLinkState linkState;
    uint16_t replyTimer;
    uint8_t pendingOp, replyTag, blockSeq, lastBlock;
    int32_t reportedTotal;
    bool operator==(const Variables&) const = default;
};

Variables Snapshot(const com::TExchange& x) {
    return {x.LinkState, x.ReplyTimer, x.PendingOp,    x.ReplyTag,
            x.BlockSeq,  x.LastBlock,  x.ReportedTotal};
}

// A command frame with the reference CRC: the test command, or a log request with the tag
// and counter the exchange holds now and one of the three flag pairs.
void CheckWrite(const Bytes& f, const com::TExchange& x) {
    const size_t n = f.size();
    Check(n >= 9 && f[0] == 0x40 && f[1] == 0x40 && (f[2] << 8 | f[3]) == static_cast<int>(n));
    const uint16_t crc = ReferenceCrc(Bytes(f.begin(), f.end() - 4));
    Check(f[n - 4] == crc >> 8 && f[n - 3] == (crc & 0xFF) && f[n - 2] == 0x0D && f[n - 1] == 0x0A);
    const Bytes payload(f.begin() + 4, f.end() - 4);
    if (payload == Bytes{0x17})
        return;
    Check(payload.size() == 5 && payload[0] == 0x90 && payload[1] == x.ReplyTag &&
          payload[2] == x.BlockSeq);
    const int flags = payload[3] << 8 | payload[4];
    Check(flags == 0x0000 || flags == 0x0004 || flags == 0xFFFF);
}

// Where blocks go: a file that takes them, a name in a missing folder, or no name at all.
struct CaptureTargets {
    TempDir dir;
    const std::string working = dir / "capture.TXT";
    const std::string failing = dir / "gone/capture.TXT";
};

constexpr int kEvents = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CaptureTargets targets;
    WriteFile(targets.working, "");
    uintmax_t captured = 0;  // bytes the working capture file must hold

    Input in(data, size);
    FakeHost host;
    host.captureFileName = targets.working;
    com::TExchange x(host);
    while (!in.Empty()) {
        if (host.memo.size() > 64)
            host.memo.clear();
        host.writes.clear();
        host.calls.clear();
        const Variables before = Snapshot(x);
        const size_t memoBefore = host.memo.size();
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
                    for (int n = in.Byte() % 45; n > 0; --n) x.ReplyTick();
                    break;
                case 3:
                    x.BitBtn4Click();
                    break;
                case 4:
                    x.BitBtn5Click();
                    break;
                case 5:
                    host.answerYes = in.Byte() & 1;
                    x.BitBtn6Click();
                    break;
                case 6:
                    x.BitBtn7Click();
                    break;
                case 7:
                    host.display = !host.display;
                    break;
                case 8:
                    host.saveToFile = !host.saveToFile;
                    break;
                case 9:
                    x.BlockSeq = in.Byte();
                    break;
                case 10:
                    host.caption = in.Byte() & 1 ? "Start" : "Stop";
                    break;
                case 11: {
                    const std::string* const names[] = {&targets.working, &targets.failing};
                    const uint8_t pick = in.Byte() % 3;
                    host.captureFileName = pick < 2 ? *names[pick] : "";
                    break;
                }
            }
            if (chunk)
                x.HandleReply(chunk->data(), chunk->size());
        } catch (const platform::EInOutError&) {
            failed = true;  // a failing capture file ends the handler, as at the window's edge
        }

        bool failureExpected = false;
        if (chunk) {
            const ReferenceReply reply = ReadReply(*chunk);
            Check(x.Rx().FindReply(0) == reply.lengthIndex);
            const bool accepted = Accepts(before.linkState, reply);
            if (!accepted) {
                Check(Snapshot(x) == before && host.calls.empty());
            } else {
                Check(!host.calls.empty());
            }
            if (accepted && before.linkState == com::Downloading && reply.length >= 16) {
                const std::string text = ReferenceRecordText(reply.RecordBytes());
                if (host.display) {
                    Check(host.memo.size() == memoBefore + 1 && host.memo.back() == text);
                } else {
                    Check(host.memo.size() == memoBefore);
                }
                if (host.saveToFile && host.captureFileName == targets.working)
                    captured += text.size() + 2;
                failureExpected = host.saveToFile && host.captureFileName == targets.failing;
                Check(std::filesystem::file_size(targets.working) == captured);
            }
        }
        Check(failed == failureExpected);
        if (failed)
            Check(x.LinkState == com::Downloading && x.ReplyTimer == 0 && host.writes.empty());
        for (const Bytes& frame : host.writes) CheckWrite(frame, x);
        Check(x.LinkState != com::Idle || x.ReplyTimer == 0);
        Check(x.ReplyTimer <= com::kNextReplyTicks);
    }
    return 0;
}

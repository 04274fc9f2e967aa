// Feeds arbitrary sequences of chunks, ticks and button presses through the exchange engine.
// Each input byte picks an event; the bytes after it are that event's data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "COM/exchange.h"
#include "support/fake_host.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() << 8 | Byte()); }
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    FakeHost host;
    host.captureFileName = "/nonexistent-trelvik-folder/capture.TXT";
    com::TExchange x(host);
    while (!in.Empty()) {
        try {
            switch (in.Byte() % 11) {
                case 0: {
                    const Bytes chunk = in.Take(in.Word() % 2100);
                    x.HandleReply(chunk.data(), chunk.size());
                    break;
                }
                case 1: {
                    Bytes chunk = in.Take(in.Byte() % 8);
                    const Bytes frame = Frame(in);
                    chunk.insert(chunk.end(), frame.begin(), frame.end());
                    x.HandleReply(chunk.data(), chunk.size());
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
            }
        } catch (const std::exception&) {
            // A failing capture file ends the handler, as at the window's boundary.
        }
        using namespace com;
        const auto s = x.LinkState;
        Check(s == Idle || s == Downloading || s == RequestResent || s == RequestSent ||
              s == ClearLogSent || s == TestSent);
        Check(s != Idle || x.ReplyTimer == 0);
        Check(x.ReplyTimer <= kNextReplyTicks);
        Check(x.Rx().RxCount <= kRxBufferSize);
        for (const Bytes& frame : host.writes) Check(frame.size() == 9 || frame.size() == 13);
        host.writes.clear();
        if (host.memo.size() > 64)
            host.memo.clear();
    }
    return 0;
}

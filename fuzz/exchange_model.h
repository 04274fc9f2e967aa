#pragma once
// A reference model of the exchange with the logger, written from the protocol alone and
// kept apart from the engine (it includes nothing of COM/): the fuzz target drives both with
// the same clicks, chunks and ticks and stops at the first step where they differ. Every
// number here is the protocol's own: 12 and 30 ticks, a 2052-byte receive buffer, the flag
// bytes of each request, the frames byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace model {

using Bytes = std::vector<uint8_t>;

enum State : uint8_t {
    Idle = 0,
    Downloading = 9,
    RequestResent = 10,
    RequestSent = 11,
    ClearLogSent = 12,
    TestSent = 13,
};

inline constexpr uint8_t kLogCommand = 0x90;   // log requests and their replies
inline constexpr uint8_t kTestCommand = 0x17;  // the test and its replies

// A log request's two flag bytes, after the command, the tag and the counter.
struct Flags {
    uint8_t high, low;
};
inline constexpr Flags kRead{0x00, 0x00};       // send the next block
inline constexpr Flags kClear{0xFF, 0xFF};      // erase the track log
inline constexpr Flags kLastBlock{0x00, 0x04};  // the block number matched the counter

// Frame offsets of a reply, from its first 0x24.
inline constexpr size_t kTag = 5;           // log reply: the tag
inline constexpr size_t kBlock = 6;         // log reply: the block number
inline constexpr size_t kTotal = 7;         // log reply: the total, high byte first
inline constexpr size_t kRecords = 11;      // data reply: the first record byte
inline constexpr size_t kAfterRecords = 5;  // last payload byte, check bytes, CR LF
inline constexpr size_t kTestOffset = 5;    // test reply: Offset, low byte first
inline constexpr size_t kTestCount = 9;     // test reply: Count, low byte first

// CRC-16/CCITT-FALSE as a plain shift register, one bit at a time.
inline uint16_t Crc(const Bytes& bytes) {
    uint16_t crc = 0xFFFF;
    for (const uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
            crc = static_cast<uint16_t>(crc << 1);
            if (top) {
                crc ^= 0x1021;
            }
        }
    }
    return crc;
}

// 40 40 | n + 8 | payload | CRC | 0D 0A.
inline Bytes CommandFrame(const Bytes& payload) {
    const size_t length = payload.size() + 8;
    Bytes frame{0x40, 0x40, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    const uint16_t crc = Crc(frame);
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc));
    frame.push_back(0x0D);
    frame.push_back(0x0A);
    return frame;
}

class Exchange {
public:
    // The exchange's variables.
    uint8_t state = Idle;
    uint16_t timer = 0;
    uint8_t pendingOp = 0, tag = 0, seq = 0, lastBlock = 0;
    int32_t total = 0;

    // The receive buffer after the last chunk: its count and where the reply frame was found.
    uint16_t rxCount = 0;
    uint16_t found = 0;

    // The window, as the user sees it and sets it.
    std::string edit1;
    std::string caption = "Start";
    std::vector<std::string> memo;
    bool display = true, saveToFile = false;
    std::string captureFileName;
    bool captureWorks = false;  // the named file exists and takes blocks
    bool answerYes = true;
    std::string date, time;

    // What the last event did besides: the frames written, the bytes added to the capture
    // file, whether the capture file failed (which ends the handler there).
    std::vector<Bytes> writes;
    std::string captured;
    bool captureFailed = false;

    void BeginEvent() {
        writes.clear();
        captured.clear();
        captureFailed = false;
    }

    void PressStartStop() {
        if (caption == "Start") {
            FirstRequest(0);
            caption = "Stop";
        } else {
            caption = "Start";
            timer = 0;
            state = Idle;
        }
    }
    void PressGetSum() { FirstRequest(1); }
    void PressClearLog() {
        if (answerYes) {
            FirstRequest(2);
        }
    }
    void PressTest() {
        writes.push_back(CommandFrame({kTestCommand}));
        state = TestSent;
        timer = 12;
    }

    void Tick() {
        if (timer == 0) {
            return;
        }
        if (--timer != 0) {
            return;
        }
        switch (state) {
            case RequestSent:
                Send(kRead);
                state = RequestResent;
                timer = 30;
                break;
            case RequestResent:
                edit1 = "Error!";
                caption = "Start";
                state = Idle;
                break;
            default:
                state = Idle;
                break;
        }
    }

    void Chunk(const Bytes& chunk) {
        // Only what fits the 2052 bytes of the buffer is kept and judged.
        const size_t kept = chunk.size() < 2052 ? chunk.size() : 2052;
        rx_.assign(chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(kept));
        rxCount = static_cast<uint16_t>(kept);
        found = Locate();
        if (found == 0) {
            return;
        }
        const size_t p = found - 2u;  // the frame's first 0x24
        const uint32_t length = uint32_t{rx_[p + 2]} << 8 | rx_[p + 3];
        const uint8_t command = rx_[p + 4];
        const bool logReply = command == kLogCommand && length >= 15;
        switch (state) {
            case RequestSent:
            case RequestResent:
                if (logReply) {
                    FirstReply(p);
                }
                break;
            case Downloading:
                if (logReply) {
                    DownloadReply(p, length);
                }
                break;
            case ClearLogSent:
                if (command == kLogCommand && length == 15) {
                    memo.push_back("Clear Track Log Ok!");
                    state = Idle;
                    timer = 0;
                }
                break;
            case TestSent:
                // The test reply's length is ours to choose: 17 holds Offset and Count.
                if (command == kTestCommand && length == 17) {
                    memo.push_back("Offset:" + std::to_string(Little32(p + kTestOffset)) + "||" +
                                   "Count:" + std::to_string(Little32(p + kTestCount)));
                }
                break;
            default:
                break;
        }
    }

private:
    void Send(Flags flags) {
        writes.push_back(CommandFrame({kLogCommand, tag, seq, flags.high, flags.low}));
    }

    void FirstRequest(uint8_t op) {
        Send(kRead);
        pendingOp = op;
        state = RequestSent;
        timer = 12;
        edit1 = "...";
    }

    // The steps of the reply search, with sums that cannot wrap at 16 bits.
    uint16_t Locate() const {
        const size_t n = rx_.size();
        if (n < 9) {
            return 0;
        }
        size_t p = 0;
        while (p + 5 <= n && !(rx_[p] == 0x24 && rx_[p + 1] == 0x24)) {
            ++p;
        }
        if (p + 5 > n) {
            return 0;
        }
        const size_t length = size_t{rx_[p + 2]} * 256 + rx_[p + 3];
        if (length < 9 || p + length > n) {
            return 0;
        }
        if (rx_[p + length - 2] != 0x0D || rx_[p + length - 1] != 0x0A) {
            return 0;
        }
        return static_cast<uint16_t>(p + 2);
    }

    int32_t Big32(size_t at) const {
        return static_cast<int32_t>(uint32_t{rx_[at]} << 24 | uint32_t{rx_[at + 1]} << 16 |
                                    uint32_t{rx_[at + 2]} << 8 | rx_[at + 3]);
    }
    int32_t Little32(size_t at) const {
        return static_cast<int32_t>(uint32_t{rx_[at + 3]} << 24 | uint32_t{rx_[at + 2]} << 16 |
                                    uint32_t{rx_[at + 1]} << 8 | rx_[at]);
    }

    void TakeFields(size_t p) {
        timer = 0;
        tag = rx_[p + kTag];
        lastBlock = rx_[p + kBlock];
        total = Big32(p + kTotal);
        edit1 = std::to_string(total);
    }

    void DateLine(const std::string& prefix) { memo.push_back(prefix + date + "/" + time); }

    void FirstReply(size_t p) {
        TakeFields(p);
        if (pendingOp == 1) {
            state = Idle;
        } else if (pendingOp == 2) {
            ++seq;
            Send(kClear);
            state = ClearLogSent;
            timer = 30;
        } else {
            // The first request of a download is a plain read, whatever the block number.
            ++seq;
            Send(kRead);
            DateLine("Start... ");
            state = Downloading;
            timer = 30;
        }
    }

    void DownloadReply(size_t p, uint32_t length) {
        TakeFields(p);
        if (length == 15) {
            DateLine("End... ");
            state = Idle;
            caption = "Start";
            return;
        }
        std::string text;
        for (size_t i = p + kRecords; i < p + length - kAfterRecords; ++i) {
            if (rx_[i] == 0x7C) {
                text += "\r\n";
            } else {
                text += static_cast<char>(rx_[i]);
            }
        }
        if (display) {
            memo.push_back(text);
        }
        if (saveToFile && !captureFileName.empty()) {
            if (!captureWorks) {
                captureFailed = true;  // the download halts: no request, no timer
                return;
            }
            captured += text + "\r\n";
        }
        const bool last = lastBlock == seq;
        ++seq;
        Send(last ? kLastBlock : kRead);
        state = Downloading;
        timer = 30;
    }

    Bytes rx_;
};

}  // namespace model

// What the logger says in answer to each command from the host. Pure: one
// decoded command payload in, the reply frames out, no I/O and no clock.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame_codec.h"
#include "track_log.h"

namespace trelvik::sim {

inline constexpr std::uint8_t kCmdLog = 0x90;
inline constexpr std::uint8_t kCmdTest = 0x17;
inline constexpr std::size_t kShortReplyLength = 15;
inline constexpr std::size_t kTestReplyLength = 17;

enum class ReplyKind { Short, Data, Test };

struct Reply {
    Bytes frame;
    ReplyKind kind;
    std::string note;
};

struct Response {
    std::string request;  // what the host asked for, for the exchange log
    std::vector<Reply> replies;
};

class Logger {
public:
    struct Config {
        std::uint8_t tag = 0x5A;
        int testReplies = 1;
    };

    Logger(TrackLog log, Config config);

    Response handle(std::span<const std::uint8_t> payload);
    const TrackLog& trackLog() const { return log_; }

private:
    Response handleLog(std::uint8_t seq, std::uint16_t flags);
    Response handleRead(std::uint8_t seq);
    Reply shortReply(std::uint8_t block, std::string note) const;
    Reply dataReply(std::uint8_t seq);
    Reply testReply() const;
    std::int32_t total() const;

    TrackLog log_;
    Config config_;
    // A download runs while each read request carries the previous seq + 1;
    // anything else starts it over.
    bool reading_ = false;
    std::uint8_t lastSeq_ = 0;
    std::size_t nextBlock_ = 0;
};

}  // namespace trelvik::sim

/*
 * Runs a model of the host against the logger inside one process and checks what their dialogues
 * deliver. A frame from the host goes through Bench's transport to the decoder, its payload goes
 * to the logger, and the reply frames come straight back as the return value. Bench notes the
 * requests on the way and can hold back chosen replies. Bench takes its log over by move, so the
 * tests build a second log from the same arguments and compare against that one.
 */
#include <gtest/gtest.h>

#include <set>

#include "host_model.h"
#include "logger.h"
#include "track_generator.h"

namespace trelvik::sim {
namespace {

using testing::HostModel;

// The logger behind the decoder, as in the simulator, without the pty.
struct Bench {
    explicit Bench(TrackLog log, Logger::Config config = {}) : logger(std::move(log), config) {}

    // The returned function keeps a pointer to this Bench, so the Bench must stay in place and
    // outlive the HostModel that calls it. The tests declare it first for that reason.
    HostModel::Transport transport() {
        return [this](const Bytes& frame) {
            std::vector<CommandDecoder::Event> events;
            decoder.feed(frame, 0, events);
            std::vector<Bytes> out;
            for (const auto& e : events) {
                EXPECT_EQ(e.kind, CommandDecoder::Event::Kind::Frame);
                ++frames;
                requests.push_back(
                    Bytes(framePayload(e.bytes).begin(), framePayload(e.bytes).end()));
                // The logger handles the request before the loss is decided, so its state moves on
                // as if the reply had gone out. Frames count from 1: lost = {1} drops the replies
                // to the very first request.
                Response r = logger.handle(framePayload(e.bytes));
                if (lost.contains(frames)) {
                    continue;
                }
                for (auto& reply : r.replies) {
                    out.push_back(std::move(reply.frame));
                }
            }
            return out;
        };
    }

    Logger logger;
    CommandDecoder decoder;
    std::set<std::size_t> lost;  // replies to these frames never arrive
    std::size_t frames = 0;
    std::vector<Bytes> requests;
};

// The seed is fixed, so equal arguments give equal logs.
TrackLog makeLog(std::size_t records, std::size_t blockBytes = 2000) {
    return TrackLog(generateCsvTrack(records, 7), blockBytes);
}

struct DownloadCase {
    const char* name;
    std::size_t records;
    std::size_t blockBytes;
    std::uint8_t startSeq;
};

TEST(LoggerDialogue, DownloadDeliversEveryBlockOnceAndEndsWithTheLastBlockHandshake) {
    // The sizes are picked for seq, which is one byte. A CSV record has some 53 characters, so
    // 200-byte blocks hold about three and 60 records need about 20 blocks: starting at 250, seq
    // passes 255 on the way. Blocks of 60 bytes have no room for two records, so 700 records take
    // seq round more than twice.
    const std::vector<DownloadCase> cases = {
        {"empty log", 0, 2000, 0},
        {"one block", 10, 2000, 0},
        {"default size", 500, 2000, 0},
        {"seq wraps from 255", 60, 200, 250},
        {"largest blocks across the wrap", 200, kMaxBlockBytes, 255},
        {"more than 256 blocks", 700, 60, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench(makeLog(c.records, c.blockBytes));
        const TrackLog expected = makeLog(c.records, c.blockBytes);
        HostModel host(bench.transport());
        host.seq = c.startSeq;

        for (int round = 0; round < 2; ++round) {  // seq goes on from the first round
            const HostModel::Download d = host.download();
            EXPECT_TRUE(d.completed);
            EXPECT_EQ(d.capture, expected.expectedCapture());
            EXPECT_EQ(d.dataBlocks, expected.blocks().size());
            // An empty log has no last block, hence no last-block request either.
            EXPECT_EQ(d.lastBlockRequests, expected.blocks().empty() ? 0u : 1u);
            EXPECT_EQ(d.total, static_cast<std::int32_t>(c.records));
            EXPECT_EQ(host.tag, 0x5A);
        }
        if (c.records > 0) {
            EXPECT_EQ(bench.requests.back()[3], 0x00);
            EXPECT_EQ(bench.requests.back()[4], 0x04) << "download ends on the last-block request";
        }
    }
}

TEST(LoggerDialogue, GetSumReportsTheRecordCountAndTheLoggersTag) {
    Bench bench(makeLog(321), {0x33, 1});
    HostModel host(bench.transport());
    // The first reply gives the host the tag, and only a request after it can carry the tag back,
    // so GetSum is called twice.
    EXPECT_EQ(host.getSum(), 321);
    EXPECT_EQ(host.tag, 0x33);
    EXPECT_EQ(host.getSum(), 321);
    EXPECT_EQ(bench.requests.back()[1], 0x33) << "host sends the tag back";

    // A GetSum leaves seq alone, so a download after it must still start at the first block.
    const HostModel::Download d = host.download();
    EXPECT_TRUE(d.completed);
    EXPECT_EQ(d.capture, makeLog(321).expectedCapture());
}

TEST(LoggerDialogue, ResentFirstRequestIsAnsweredAsAFreshStart) {
    Bench bench(makeLog(300));
    // The logger has already answered once when the resend arrives. If it took the resend for a
    // request for the next block, the capture would lack the first one.
    bench.lost = {1};
    HostModel host(bench.transport());
    const HostModel::Download d = host.download();
    ASSERT_EQ(bench.requests.size() >= 2, true);
    EXPECT_EQ(bench.requests[0], bench.requests[1]) << "the resend repeats the request";
    EXPECT_TRUE(d.completed);
    EXPECT_EQ(d.capture, makeLog(300).expectedCapture());
}

TEST(LoggerDialogue, InterruptedDownloadStartsOverFromTheFirstBlock) {
    const std::string full = makeLog(400).expectedCapture();
    {
        SCOPED_TRACE("stopped by the user");
        Bench bench(makeLog(400));
        HostModel host(bench.transport());
        const HostModel::Download part = host.download(3);
        EXPECT_FALSE(part.completed);
        EXPECT_EQ(part.dataBlocks, 3u);
        const HostModel::Download d = host.download();
        EXPECT_TRUE(d.completed);
        EXPECT_EQ(d.capture, full);
    }
    {
        SCOPED_TRACE("reply lost mid-download");
        Bench bench(makeLog(400));
        // The frame count runs on across downloads, so frame 4 comes up once and the second
        // download loses nothing.
        bench.lost = {4};
        HostModel host(bench.transport());
        EXPECT_FALSE(host.download().completed);
        const HostModel::Download d = host.download();
        EXPECT_TRUE(d.completed);
        EXPECT_EQ(d.capture, full);
    }
}

TEST(LoggerDialogue, ClearLogEmptiesTheLog) {
    Bench bench(makeLog(50));
    HostModel host(bench.transport());
    EXPECT_EQ(host.getSum(), 50);
    EXPECT_TRUE(host.clearLog());
    // GetSum left seq alone, so the clear request is one above the first request. The cast keeps
    // the sum in a byte, where 255 + 1 is 0.
    EXPECT_EQ(bench.requests.back()[2], static_cast<std::uint8_t>(bench.requests.front()[2] + 1));
    EXPECT_EQ(host.getSum(), 0);
    const HostModel::Download d = host.download();
    EXPECT_TRUE(d.completed);
    EXPECT_EQ(d.dataBlocks, 0u);
    EXPECT_EQ(d.capture, "");
}

TEST(LoggerDialogue, ReadPastTheLastBlockGetsAShortReply) {
    Bench bench(makeLog(120, 500));
    const std::size_t blocks = makeLog(120, 500).blocks().size();
    HostModel host(bench.transport());
    ASSERT_TRUE(host.getSum());
    // A host that ignores the last-block mark and just keeps reading.
    for (std::size_t i = 0; i < blocks; ++i) {
        // These requests are built by hand, so the test itself must raise seq by one for each new
        // block.
        ++host.seq;
        auto r = host.exchange(host.logRequest(0x00, 0x00));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_GE(r[0].length, 16u) << "block " << i;
        // The reply's block field equals the seq of the request in the last block and in no
        // earlier one, which is the mark this host ignores.
        EXPECT_EQ(r[0].block == host.seq, i + 1 == blocks) << "block " << i;
    }
    ++host.seq;
    auto r = host.exchange(host.logRequest(0x00, 0x00));
    ASSERT_EQ(r.size(), 1u);
    // One byte less than the smallest reply accepted above as carrying a block.
    EXPECT_EQ(r[0].length, 15u);
}

TEST(LoggerDialogue, TestCommandGetsTheConfiguredNumberOfReplies) {
    const TrackLog log = makeLog(90, 300);
    Bench bench(makeLog(90, 300), {0x5A, 3});
    HostModel host(bench.transport());
    const auto replies = host.exchange({0x17});
    ASSERT_EQ(replies.size(), 3u);
    for (const auto& r : replies) {
        EXPECT_EQ(r.command, 0x17);
        EXPECT_EQ(r.length, 17u);
        // The offset is compared with the bytes stored in the whole log, although nothing has been
        // downloaded yet.
        EXPECT_EQ(r.offset, log.storedBytes());
        EXPECT_EQ(r.count, 90u);
    }
}

TEST(LoggerDialogue, UnknownRequestsGetNoReplyAndDoNotDisturbADownload) {
    Bench bench(makeLog(200, 400));
    HostModel host(bench.transport());
    ASSERT_TRUE(host.getSum());
    ++host.seq;
    ASSERT_EQ(host.exchange(host.logRequest(0, 0)).size(), 1u);  // first block

    const std::vector<Bytes> odd = {
        {}, {0x90, 0x5A, 0x00, 0x00}, {0x90, 0x5A, 0x00, 0x00, 0x01}, {0x55}, {0x17, 0x00},
    };
    for (const Bytes& p : odd) {
        EXPECT_TRUE(host.exchange(p).empty()) << "payload of " << p.size() << " bytes";
    }
    ++host.seq;
    const auto next = host.exchange(host.logRequest(0, 0));
    ASSERT_EQ(next.size(), 1u);
    // Block 1 follows the block read before the odd payloads, so none of them moved the download
    // on or started it over.
    EXPECT_EQ(next[0].records, makeLog(200, 400).blocks()[1].bytes);
}

}  // namespace
}  // namespace trelvik::sim

// TComm on Win32, under Wine: the far end of the line is a pseudo-terminal that pty_peer.py
// holds on the Linux side and maps as a COM port of the Wine prefix.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "peer_client.h"
#include "platform/exceptions.h"
#include "platform/tcomm.h"
#include "support/queue_dispatcher.h"
#include "support/temp_dir.h"
#include "tcomm/byte_patterns.h"
#include "tcomm/comm_checks.h"

namespace {

using namespace std::chrono_literals;
using platform::TComm;

constexpr auto kSettle = 300ms;  // long enough for any chunk still due to arrive
constexpr auto kWait = 5s;       // upper bound for things that should happen soon

// The Linux path of a Windows path of the prefix's Z: drive, for the peer's links.
std::string UnixPath(const std::string& windowsPath) {
    std::string path = windowsPath;
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
        path.erase(0, 2);
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

QueueDispatcher& Ui() {
    static QueueDispatcher ui;
    return ui;
}

class TCommWin32 : public ::testing::Test {
protected:
    TCommWin32() {
        comm_.CommName = peer_.Port();
        CollectChunks(comm_, chunks_);
    }

    size_t ReceivedCount() const { return Concat(chunks_).size(); }

    bool PumpUntilReceived(size_t count) {
        return Ui().RunUntil([&] { return ReceivedCount() >= count; }, kWait);
    }

    // Both directions carry a few bytes.
    void ExpectDataFlows() { ExpectDataFlowsBothWays(comm_, chunks_, peer_, Ui()); }

    PeerClient peer_;
    TComm comm_{Ui()};
    std::vector<Bytes> chunks_;
};

// --- Chunks -------------------------------------------------------------------------------

struct ChunkCase {
    const char* name;
    std::vector<size_t> groups;  // bytes written at once
    int gapMs;                   // between two groups
    std::vector<size_t> chunkSizes;
};

void PrintTo(const ChunkCase& c, std::ostream* os) {
    *os << c.name;
}

class TCommWin32Chunks : public TCommWin32, public ::testing::WithParamInterface<ChunkCase> {};

// The gaps are the far end's; a stall of the machine can move one as the reader sees it. So a
// few attempts are made: none may lose or reorder a byte, and one must cut exactly. A wrong
// rule cuts wrongly every time.
TEST_P(TCommWin32Chunks, SizeAndGapsCutTheChunks) {
    constexpr int kAttempts = 5;
    comm_.StartComm();
    std::vector<Bytes> groups;
    for (size_t size : GetParam().groups) {
        groups.push_back(Pattern(size, static_cast<uint8_t>(groups.size())));
    }
    const Bytes all = Concat(groups);
    std::vector<size_t> sizes;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        chunks_.clear();
        peer_.SendSpaced(groups, GetParam().gapMs);
        ASSERT_TRUE(PumpUntilReceived(all.size()));
        Ui().RunFor(kSettle);
        ASSERT_EQ(Concat(chunks_), all);
        sizes.clear();
        for (const Bytes& c : chunks_) {
            sizes.push_back(c.size());
        }
        if (sizes == GetParam().chunkSizes) {
            return;
        }
        std::printf("attempt %d: chunks cut otherwise, run again\n", attempt);
    }
    EXPECT_EQ(sizes, GetParam().chunkSizes) << "in every one of " << kAttempts << " attempts";
}

INSTANTIATE_TEST_SUITE_P(
    Reader, TCommWin32Chunks,
    ::testing::Values(ChunkCase{"WholeReplyIsOneChunk", {2016}, 0, {2016}},
                      ChunkCase{"LongBurstSplitsAtBufferSize", {3000}, 0, {2048, 952}},
                      ChunkCase{"ShortGapsJoin", std::vector<size_t>(10, 1), 20, {10}},
                      ChunkCase{"LongGapSplits", {1, 1}, 120, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Opening ------------------------------------------------------------------------------

struct OpenFailure {
    const char* name;
    // The port to open; may map one to whatever stands in the way.
    std::function<std::string(PeerClient& peer, const TempDir& scratch)> port;
    std::string text;
};

void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

// The session's pipe names are shared by every program in it, and the cases run side by side,
// each in a process of its own: each names its pipe after its process.
std::string PipeName() {
    return "pipe\\trelvik-test-" + std::to_string(GetCurrentProcessId());
}

class TCommWin32OpenFailure : public TCommWin32,
                              public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(TCommWin32OpenFailure, ReportsWhyAndLeavesTheComponentReusable) {
    TempDir scratch;
    const HANDLE pipe = CreateNamedPipeA(("\\\\.\\" + PipeName()).c_str(), PIPE_ACCESS_DUPLEX,
                                         PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    comm_.CommName = GetParam().port(peer_, scratch);
    ExpectOpeningFails(comm_, GetParam().text);
    CloseHandle(pipe);

    comm_.CommName = peer_.Port();
    ASSERT_NO_THROW(comm_.StartComm());
    EXPECT_TRUE(comm_.IsOpen());
    ExpectDataFlows();
}

INSTANTIATE_TEST_SUITE_P(
    Errors, TCommWin32OpenFailure,
    ::testing::Values(
        OpenFailure{"NoSuchPort", [](PeerClient&, const TempDir&) { return std::string("COM251"); },
                    "Error opening serial port"},
        OpenFailure{"PortLeadsToAMissingDevice",
                    [](PeerClient& peer, const TempDir& scratch) {
                        return peer.Link(UnixPath(scratch / "gone"));
                    },
                    "Error opening serial port"},
        // CommName goes after "\\.\", so a name can lead to things that are no ports at all.
        OpenFailure{"NameLeadsToARegularFile",
                    [](PeerClient&, const TempDir& scratch) {
                        WriteFile(scratch / "file", "not a serial port");
                        return scratch / "file";
                    },
                    "File handle is not a comm handle "},
        OpenFailure{"NameLeadsToAPipe", [](PeerClient&, const TempDir&) { return PipeName(); },
                    "File handle is not a comm handle "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

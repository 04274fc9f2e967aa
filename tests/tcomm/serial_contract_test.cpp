// What every serial backend must do, run by each backend's test program against its own far
// end (far_end.h): bytes both ways, the line settings, input from before the opening, chunks
// across a close, a pulled cable, closing and destroying.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/tcomm.h"
#include "support/queue_dispatcher.h"
#include "tcomm/comm_checks.h"
#include "tcomm/far_end.h"

namespace {

using namespace std::chrono_literals;
using platform::TComm;

constexpr auto kSettle = 300ms;  // long enough for any chunk still due to arrive
constexpr auto kWait = 5s;       // upper bound for things that should happen soon

// Stands in for the UI thread's event loop; the test thread runs what the component posts.
QueueDispatcher& Ui() {
    static QueueDispatcher ui;
    return ui;
}

// Waits, without running any of it, until `count` items of work have been posted.
bool WaitUntilPosted(size_t count = 1) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (Ui().Pending() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class SerialContract : public ::testing::Test {
protected:
    SerialContract() {
        comm_.CommName = far_->Port();
        CollectChunks(comm_, chunks_);
    }

    size_t ReceivedCount() const { return Concat(chunks_).size(); }

    bool PumpUntilReceived(size_t count) {
        return Ui().RunUntil([&] { return ReceivedCount() >= count; }, kWait);
    }

    // Both directions carry a few bytes.
    void ExpectDataFlows() { ExpectDataFlowsBothWays(comm_, chunks_, *far_, Ui()); }

    std::unique_ptr<IFarEnd> far_ = OpenFarEnd(0);
    TComm comm_{Ui()};
    std::vector<Bytes> chunks_;
};

// --- Data ---------------------------------------------------------------------------------

TEST_F(SerialContract, EveryByteValuePassesUnchangedBothWaysAndBlocksKeepTheirOrder) {
    comm_.StartComm();
    ASSERT_TRUE(comm_.IsOpen());

    // The big blocks are more than the line takes at once: each goes out whole, in order.
    const std::vector<Bytes> blocks = {AllByteValues(),   Pattern(1, 3),     Pattern(700, 5),
                                       Pattern(65535, 9), Pattern(65535, 2), Pattern(65535, 4),
                                       AllByteValues()};
    for (const Bytes& b : blocks) {
        EXPECT_TRUE(comm_.WriteCommData(b.data(), static_cast<uint16_t>(b.size())));
    }
    const Bytes sent = Concat(blocks);
    std::this_thread::sleep_for(500ms);  // the far end reads late: writes wait for room
    EXPECT_EQ(far_->Receive(sent.size(), 20s), sent);

    // Far to near: the line controls, CR, LF, XON/XOFF, 0x00, 0x1A (no end-of-file character),
    // DEL and 0xFF among them.
    const Bytes incoming = AllByteValues();
    far_->Send(incoming);
    EXPECT_TRUE(PumpUntilReceived(incoming.size()));
    Ui().RunFor(kSettle);
    EXPECT_EQ(Hex(Concat(chunks_)), Hex(incoming));
}

TEST_F(SerialContract, InputWaitingBeforeOpeningIsDiscarded) {
    const bool queued = far_->SendWhileClosed(Text("stale"));
    comm_.StartComm();
    ASSERT_TRUE(queued);
    far_->Send(Text("fresh"));
    ASSERT_TRUE(PumpUntilReceived(5));
    Ui().RunFor(kSettle);
    EXPECT_EQ(Concat(chunks_), Text("fresh"));
}

TEST_F(SerialContract, AppliesTheLineSettings) {
    far_->SetUpTheOppositeWay();
    comm_.StartComm();
    far_->ExpectTheLoggersLineSettings();
    ExpectDataFlows();
}

// --- Chunks -------------------------------------------------------------------------------

// A reply read just before the close is still handled: the exchange treats it like any other.
TEST_F(SerialContract, ChunkReadBeforeClosingIsDeliveredAfterItAlsoAfterReopening) {
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "reopened before the UI thread runs" : "closed");
        chunks_.clear();
        comm_.StartComm();
        far_->Send(Text("late reply"));
        // The reader has posted the chunk, the UI thread has not run it yet.
        ASSERT_TRUE(WaitUntilPosted());
        comm_.StopComm();
        EXPECT_FALSE(comm_.IsOpen());
        if (reopen) {
            comm_.StartComm();
        }
        EXPECT_TRUE(PumpUntilReceived(10));
        EXPECT_EQ(Concat(chunks_), Text("late reply"));
        if (reopen) {
            ExpectDataFlows();  // the new opening's own chunks come as well
            comm_.StopComm();
        }
    }
}

// --- Lost line and closing ----------------------------------------------------------------

TEST_F(SerialContract, PulledCableEndsQuietlyAndThePortCanBeReopened) {
    comm_.StartComm();
    ExpectDataFlows();
    chunks_.clear();

    far_->Hangup();
    const uint8_t byte = 0x42;
    EXPECT_TRUE(comm_.WriteCommData(&byte, 1));  // fails on the line, not here
    std::this_thread::sleep_for(200ms);

    // Neither thread may spin on the dead line.
    const double cpuBefore = ProcessCpuSeconds();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.3);
    EXPECT_TRUE(comm_.IsOpen());
    EXPECT_TRUE(comm_.WriteCommData(&byte, 1));
    Ui().RunFor(kSettle);
    EXPECT_TRUE(chunks_.empty());

    comm_.StopComm();  // returns although the reader and writer met a dead line
    EXPECT_FALSE(comm_.IsOpen());

    far_->Renew();
    ASSERT_NO_THROW(comm_.StartComm());
    ExpectDataFlows();
}

TEST_F(SerialContract, ClosingIsHarmlessWhenClosedAndWhenRepeated) {
    const std::optional<size_t> handlesBefore = OpenHandleCount();
    comm_.StopComm();
    EXPECT_FALSE(comm_.IsOpen());
    const Bytes data = Text("never sent");
    EXPECT_FALSE(comm_.WriteCommData(data.data(), static_cast<uint16_t>(data.size())));

    comm_.StartComm();
    comm_.StartComm();  // already open: nothing happens
    comm_.StopComm();
    comm_.StopComm();
    EXPECT_FALSE(comm_.IsOpen());
    EXPECT_EQ(OpenHandleCount(), handlesBefore);
    EXPECT_FALSE(comm_.WriteCommData(data.data(), static_cast<uint16_t>(data.size())));
    EXPECT_TRUE(far_->Receive(1, kSettle).empty());

    comm_.StartComm();
    ExpectDataFlows();
}

TEST_F(SerialContract, ClosingWhileAReadAndAWriteArePendingReturns) {
    comm_.StartComm();
    // Far more than the line buffers, so the writer is inside a write; the reader waits.
    const Bytes block = Pattern(60000, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(comm_.WriteCommData(block.data(), static_cast<uint16_t>(block.size())));
    }
    std::this_thread::sleep_for(200ms);
    comm_.StopComm();
    EXPECT_FALSE(comm_.IsOpen());

    // What was not written yet is dropped; the line works as before.
    far_->Discard();
    comm_.StartComm();
    ExpectDataFlows();
}

TEST_F(SerialContract, DestroyingWhileBusyDropsPendingChunks) {
    const std::unique_ptr<IFarEnd> line = OpenFarEnd(1);
    int delivered = 0;
    auto comm = std::make_unique<TComm>(Ui());
    comm->CommName = line->Port();
    comm->OnReceiveData = [&delivered](TComm*, const uint8_t*, uint16_t) { ++delivered; };
    comm->StartComm();
    // The control: a component that lives on, its chunk queued beside the doomed one's.
    comm_.StartComm();

    // Far more than the line buffers, so the writer is stuck mid-block.
    const Bytes block = Pattern(60000, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(comm->WriteCommData(block.data(), static_cast<uint16_t>(block.size())));
    }
    line->Send(Text("posted but never handled"));
    ASSERT_TRUE(WaitUntilPosted());
    far_->Send(Text("control"));
    ASSERT_TRUE(WaitUntilPosted(2));
    line->Send(Text("still being read"));  // the reader is inside a chunk now
    comm.reset();

    Ui().RunFor(kSettle);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(Concat(chunks_), Text("control"));
}

}  // namespace

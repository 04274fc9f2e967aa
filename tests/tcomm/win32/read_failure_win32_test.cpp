// A read or a write that the system ends with an error after it has moved bytes. The bytes
// read are the logger's all the same and reach OnReceiveData; the reader then ends without
// spinning. The bytes written are not written again, and nothing more goes out.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "peer_client.h"
#include "platform/tcomm.h"
#include "platform/win32/comm_calls.h"
#include "support/queue_dispatcher.h"

namespace {

using namespace std::chrono_literals;
using platform::CommCalls;
using platform::TComm;

constexpr auto kSettle = 300ms;  // long enough for any chunk still due to arrive
constexpr auto kWait = 5s;

std::atomic<bool> failNextTransfer{false};

// The real result, turned into a failure once: a line that breaks while a read is filling or
// a write is going out.
BOOL WINAPI FailOnceAfterBytes(HANDLE port, LPOVERLAPPED op, LPDWORD done, BOOL wait) {
    const BOOL ended = GetOverlappedResult(port, op, done, wait);
    if (ended && *done > 0 && failNextTransfer.exchange(false)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    return ended;
}

QueueDispatcher& Ui() {
    static QueueDispatcher ui;
    return ui;
}

class TCommWin32ReadFailure : public ::testing::Test {
protected:
    TCommWin32ReadFailure() {
        CommCalls calls;
        calls.overlappedResult = FailOnceAfterBytes;
        platform::ActiveCommCalls() = calls;
        comm_.CommName = peer_.Port();
        comm_.OnReceiveData = [this](TComm*, const uint8_t* buffer, uint16_t length) {
            received_.insert(received_.end(), buffer, buffer + length);
        };
    }
    ~TCommWin32ReadFailure() override {
        failNextTransfer = false;
        platform::ActiveCommCalls() = CommCalls{};
    }

    bool PumpUntilReceived(size_t count) {
        return Ui().RunUntil([&] { return received_.size() >= count; }, kWait);
    }

    PeerClient peer_;
    TComm comm_{Ui()};
    Bytes received_;
};

TEST_F(TCommWin32ReadFailure, BytesOfAReadThatFailedAreDeliveredAndTheReaderEnds) {
    comm_.StartComm();
    failNextTransfer = true;
    peer_.Send(Text("GPGGA,1"));
    ASSERT_TRUE(PumpUntilReceived(7)) << "the bytes of the failed read were dropped";
    EXPECT_EQ(received_, Text("GPGGA,1"));
    EXPECT_FALSE(failNextTransfer) << "the read did not go through the failing call";

    // The line has failed: nothing more is read from it.
    peer_.Send(Text("more"));
    Ui().RunFor(kSettle);
    EXPECT_EQ(received_, Text("GPGGA,1"));

    comm_.StopComm();
    received_.clear();
    ASSERT_NO_THROW(comm_.StartComm());
    peer_.Send(Text("again"));
    ASSERT_TRUE(PumpUntilReceived(5));
    EXPECT_EQ(received_, Text("again"));
    comm_.StopComm();
}

using TCommWin32WriteFailure = TCommWin32ReadFailure;

TEST_F(TCommWin32WriteFailure, AFailedWriteIsNotRepeatedAndEndsSendingButThePortStaysOpen) {
    comm_.StartComm();
    failNextTransfer = true;
    const Bytes first = Text("$PFST,0001*2C\r\n");
    ASSERT_TRUE(comm_.WriteCommData(first.data(), static_cast<uint16_t>(first.size())));
    EXPECT_EQ(peer_.Receive(first.size()), first);
    EXPECT_FALSE(failNextTransfer) << "the write did not go through the failing call";

    const Bytes second = Text("$PFST,0002*2F\r\n");
    EXPECT_TRUE(comm_.WriteCommData(second.data(), static_cast<uint16_t>(second.size())));
    EXPECT_EQ(Hex(peer_.Receive(1, 300)), "") << "sent again, or sent after the failure";
    EXPECT_TRUE(comm_.IsOpen());

    comm_.StopComm();
    ASSERT_NO_THROW(comm_.StartComm());
    ASSERT_TRUE(comm_.WriteCommData(second.data(), static_cast<uint16_t>(second.size())));
    EXPECT_EQ(peer_.Receive(second.size()), second);
    comm_.StopComm();
}

}  // namespace

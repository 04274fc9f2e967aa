// A read that the system ends with an error after it has moved bytes: the bytes are the
// logger's all the same and reach OnReceiveData; the reader then ends without spinning.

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

// The real result, turned into a failure once: a line that breaks while a read is filling.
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

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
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

}  // namespace

// A line hung up under Wine: its reads end empty at once, again and again. The reader may try
// again, but only a few times a second once the line stays quiet, and the port opens again.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "peer_client.h"
#include "platform/tcomm.h"
#include "platform/win32/comm_calls.h"
#include "support/queue_dispatcher.h"

namespace {

using namespace std::chrono_literals;
using platform::CommCalls;
using platform::TComm;

std::atomic<int> transfersEnded{0};

BOOL WINAPI CountingResult(HANDLE port, LPOVERLAPPED op, LPDWORD done, BOOL wait) {
    ++transfersEnded;
    return GetOverlappedResult(port, op, done, wait);
}

QueueDispatcher& Ui() {
    static QueueDispatcher ui;
    return ui;
}

class TCommWin32HangUp : public ::testing::Test {
protected:
    TCommWin32HangUp() {
        CommCalls calls;
        calls.overlappedResult = CountingResult;
        platform::ActiveCommCalls() = calls;
        comm_.CommName = peer_.Port();
        comm_.OnReceiveData = [this](TComm*, const uint8_t* buffer, uint16_t length) {
            received_.insert(received_.end(), buffer, buffer + length);
        };
    }
    ~TCommWin32HangUp() override { platform::ActiveCommCalls() = CommCalls{}; }

    PeerClient peer_;
    TComm comm_{Ui()};
    Bytes received_;
};

TEST_F(TCommWin32HangUp, ReaderOnADeadLineWakesOnlyAFewTimesASecond) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("hang-up " + std::to_string(round + 1));
        received_.clear();
        ASSERT_NO_THROW(comm_.StartComm());
        peer_.Send(Text("GPGGA,1"));
        ASSERT_TRUE(Ui().RunUntil([&] { return received_.size() >= 7; }, 5s));

        EXPECT_GT(transfersEnded, 0) << "the reads go through the counting call";
        peer_.Hangup();
        // The next request meets the dead line: under Wine it waits for room for good, and
        // the reads time out empty meanwhile.
        const uint8_t request = 0x42;
        EXPECT_TRUE(comm_.WriteCommData(&request, 1));
        const int before = transfersEnded;
        // The second after the hang-up, and the one after that, once any retries have slowed.
        std::this_thread::sleep_for(1s);
        const int firstSecond = transfersEnded - before;
        std::this_thread::sleep_for(1s);
        const int secondSecond = transfersEnded - before - firstSecond;
        EXPECT_LE(firstSecond, 30) << "reads in the second after the hang-up";
        EXPECT_LE(secondSecond, 5) << "reads in the second after that";
        std::printf("reads after hang-up %d: %d in the first second, %d in the next\n", round + 1,
                    firstSecond, secondSecond);
        EXPECT_TRUE(comm_.IsOpen());

        comm_.StopComm();
        peer_.Renew();
    }
    received_.clear();
    ASSERT_NO_THROW(comm_.StartComm());
    peer_.Send(Text("again"));
    ASSERT_TRUE(Ui().RunUntil([&] { return received_.size() >= 5; }, 5s));
    EXPECT_EQ(received_, Text("again"));
    comm_.StopComm();
}

}  // namespace

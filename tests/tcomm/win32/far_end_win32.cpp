// The serial contract's far end under Wine: a pty that pty_peer.py holds on the Linux side
// and maps as a COM port of the prefix; with_pty_peer.sh starts one peer for each line.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "peer_client.h"
#include "tcomm/far_end.h"

namespace {

class PeerFarEnd : public IFarEnd {
public:
    explicit PeerFarEnd(const char* variable) : peer_(variable) {}

    std::string Port() const override { return peer_.Port(); }
    void Send(const Bytes& data) override { peer_.Send(data); }
    Bytes Receive(size_t count, std::chrono::milliseconds limit) override {
        return peer_.Receive(count, static_cast<int>(limit.count()));
    }
    void Discard() override { peer_.Discard(); }
    // The peer holds the slave open, so what it sends waits in the slave's queue.
    bool SendWhileClosed(const Bytes& data) override {
        peer_.Send(data);
        return peer_.Queued(data.size()) == static_cast<int>(data.size());
    }
    void SetUpTheOppositeWay() override { peer_.SetUpTheOppositeWay(); }
    void ExpectTheLoggersLineSettings() override {
        EXPECT_EQ(peer_.LineSettings(),
                  "speed=38400 bits=8 parity=0 twostop=0 rtscts=0 ixon=0 ixoff=0 icrnl=0 istrip=0 "
                  "icanon=0 echo=0 isig=0 opost=0");
    }
    void Hangup() override { peer_.Hangup(); }
    void Renew() override { peer_.Renew(); }

private:
    PeerClient peer_;
};

}  // namespace

std::unique_ptr<IFarEnd> OpenFarEnd(int line) {
    return std::make_unique<PeerFarEnd>(line == 0 ? "TRELVIK_PEER" : "TRELVIK_PEER_2");
}

// No true count under Wine: its handle count leaves ports out, and its descriptors come and go
// with its own threads. Nor does a second opening of a held port fail there.
std::optional<size_t> OpenHandleCount() {
    return std::nullopt;
}

double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
}

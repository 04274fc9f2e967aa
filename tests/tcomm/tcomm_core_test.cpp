// The serial component's own rules, over a scripted device: the same program runs on Linux
// and, cross-built, under Wine, so both systems give one answer to each of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/exceptions.h"
#include "platform/reply_timeline.h"
#include "platform/serial_device.h"
#include "platform/tcomm.h"
#include "support/queue_dispatcher.h"

namespace {

using namespace std::chrono_literals;
using platform::ISerialDevice;
using platform::TComm;
using Bytes = std::vector<uint8_t>;

constexpr auto kWait = 10s;  // upper bound for things that should happen soon

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// What a device's driver does, scripted by the test and shared with the device.
struct Driver {
    struct Read {
        Bytes bytes;
        bool ok;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Read> reads;           // handed out in order; an empty queue waits
    bool keepsCancelledRead = false;  // a driver that ignores the interruption
    bool letGo = false;               // ... until the test lets it go
    bool interrupted = false;
    bool released = false;
    bool destroyed = false;
    int readCalls = 0;
    int readerStarts = 0;
    int readsBeforeTheStart = -1;
    std::thread::id starter, reader;  // the threads of the start and of the reads
    size_t takesNow = 0;              // bytes the direct write takes
    bool writesFail = false;
    int writeCalls = 0;
    Bytes writtenNow;
    Bytes wire;  // what both ways of writing put on the line, in order
    Bytes writtenByWriter;

    template <typename Condition>
    bool WaitFor(Condition condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kWait, condition);
    }
    void Change(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

class ScriptedDevice final : public ISerialDevice {
public:
    explicit ScriptedDevice(std::shared_ptr<Driver> driver) : d_(std::move(driver)) {}
    ~ScriptedDevice() override {
        d_->Change([&] { d_->destroyed = true; });
    }

    void ReaderStarted() override {
        d_->Change([&] {
            ++d_->readerStarts;
            d_->readsBeforeTheStart = d_->readCalls;
            d_->starter = std::this_thread::get_id();
        });
    }
    Transfer ReadChunk(uint8_t* buffer, size_t size) override {
        std::unique_lock lock(d_->mutex);
        ++d_->readCalls;
        d_->reader = std::this_thread::get_id();
        d_->changed.notify_all();
        d_->changed.wait(lock, [&] {
            return !d_->reads.empty() || d_->letGo || (d_->interrupted && !d_->keepsCancelledRead);
        });
        if (d_->reads.empty()) {
            return {0, false};
        }
        Driver::Read read = std::move(d_->reads.front());
        d_->reads.pop_front();
        EXPECT_LE(read.bytes.size(), size);
        std::copy(read.bytes.begin(), read.bytes.end(), buffer);
        return {read.bytes.size(), read.ok};
    }
    size_t WriteNow(const uint8_t* data, size_t size) override {
        std::lock_guard lock(d_->mutex);
        const size_t n = std::min(size, d_->takesNow);
        d_->writtenNow.insert(d_->writtenNow.end(), data, data + n);
        d_->wire.insert(d_->wire.end(), data, data + n);
        return n;
    }
    Transfer WriteSome(const uint8_t* data, size_t size) override {
        std::lock_guard lock(d_->mutex);
        ++d_->writeCalls;
        d_->changed.notify_all();
        if (d_->writesFail || d_->interrupted) {
            return {0, false};
        }
        const size_t n = std::min<size_t>(size, 3);  // a slow line: a few bytes at a time
        d_->writtenByWriter.insert(d_->writtenByWriter.end(), data, data + n);
        d_->wire.insert(d_->wire.end(), data, data + n);
        d_->changed.notify_all();
        return {n, true};
    }
    void Interrupt() override {
        d_->Change([&] { d_->interrupted = true; });
    }
    void Release() override {
        d_->Change([&] { d_->released = true; });
    }

private:
    std::shared_ptr<Driver> d_;
};

// A UI thread whose posts can be held at the gate, as a post that takes long.
class GatedDispatcher : public QueueDispatcher {
public:
    void Post(std::function<void()> work) override {
        {
            std::unique_lock lock(mutex_);
            ++arrived_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !holding_; });
        }
        QueueDispatcher::Post(std::move(work));
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        changed_.notify_all();
    }
    // True once `posts` posts have come to the gate, within `limit`.
    bool WaitForPosts(int posts, std::chrono::steady_clock::duration limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return arrived_ >= posts; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int arrived_ = 0;
};

class TCommCore : public ::testing::Test {
protected:
    TCommCore() {
        comm_.OnReceiveData = [this](TComm* sender, const uint8_t* buffer, uint16_t length) {
            EXPECT_EQ(sender, &comm_);
            received_.emplace_back(buffer, buffer + length);
        };
    }

    // Each opening gets a driver of its own; drivers_.back() is the current one.
    std::unique_ptr<ISerialDevice> Open(const std::string& name) {
        EXPECT_EQ(name, "COM7");
        if (refuse_) {
            throw platform::ECommsError(platform::kOpenError);
        }
        drivers_.push_back(std::make_shared<Driver>());
        drivers_.back()->keepsCancelledRead = nextKeepsCancelledRead_;
        return std::make_unique<ScriptedDevice>(drivers_.back());
    }

    Driver& Current() { return *drivers_.back(); }

    // Opened on a line whose direct write takes any request whole.
    Driver& OpenTakingRequestsAtOnce() {
        comm_.CommName = "COM7";
        comm_.StartComm();
        Driver& line = Current();
        line.Change([&] { line.takesNow = 64; });
        return line;
    }

    void Feed(Driver& driver, const std::string& text, bool ok = true) {
        driver.Change([&] { driver.reads.push_back({Text(text), ok}); });
    }

    std::string AllReceived() const {
        std::string all;
        for (const Bytes& b : received_) {
            all.append(b.begin(), b.end());
        }
        return all;
    }

    GatedDispatcher ui_;
    std::vector<std::shared_ptr<Driver>> drivers_;
    bool refuse_ = false;
    bool nextKeepsCancelledRead_ = false;
    TComm comm_{ui_, [this](const std::string& name) { return Open(name); }};
    std::vector<Bytes> received_;
};

TEST_F(TCommCore, ChunksReadBeforeClosingAreDeliveredAfterItAlsoAfterTheNextOpening) {
    comm_.CommName = "COM7";
    comm_.StartComm();
    Feed(Current(), "reply one");
    ASSERT_TRUE(Current().WaitFor([&] { return Current().readCalls >= 2; }));
    comm_.StopComm();
    EXPECT_TRUE(drivers_[0]->released);
    comm_.StartComm();
    Feed(Current(), "reply two");
    ASSERT_TRUE(ui_.RunUntil([&] { return received_.size() >= 2; }, kWait));
    EXPECT_EQ(received_, (std::vector<Bytes>{Text("reply one"), Text("reply two")}));
}

// The backend may set the reader thread up (its priority, on Windows) before it reads.
TEST_F(TCommCore, EachOpeningTellsTheDeviceOnceOnTheReaderThreadBeforeItsFirstRead) {
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        comm_.CommName = "COM7";
        comm_.StartComm();
        Driver& line = Current();
        ASSERT_TRUE(line.WaitFor([&] { return line.readCalls >= 1; }));
        comm_.StopComm();
        EXPECT_EQ(line.readerStarts, 1);
        EXPECT_EQ(line.readsBeforeTheStart, 0);
        EXPECT_EQ(line.starter, line.reader);
        EXPECT_NE(line.starter, std::this_thread::get_id());
    }
}

TEST_F(TCommCore, BytesReadBeforeAFailedReadAreDeliveredAndTheReaderEnds) {
    comm_.CommName = "COM7";
    comm_.StartComm();
    Feed(Current(), "half a rep", false);
    ASSERT_TRUE(ui_.RunUntil([&] { return !received_.empty(); }, kWait));
    EXPECT_EQ(AllReceived(), "half a rep");
    Feed(Current(), "never read");
    ui_.RunFor(200ms);
    EXPECT_EQ(Current().readCalls, 1);
    EXPECT_TRUE(comm_.IsOpen());  // until the user closes it
    comm_.StopComm();
    EXPECT_EQ(AllReceived(), "half a rep");
}

TEST_F(TCommCore, ClosingReturnsWhenTheDriverKeepsACancelledRead) {
    comm_.CommName = "COM7";
    nextKeepsCancelledRead_ = true;
    comm_.StartComm();
    Driver& stuck = Current();
    ASSERT_TRUE(stuck.WaitFor([&] { return stuck.readCalls == 1; }));

    // On a thread of its own so that a close that never returns fails the test, not the run.
    auto closing = std::async(std::launch::async, [&] { comm_.StopComm(); });
    ASSERT_EQ(closing.wait_for(kWait), std::future_status::ready) << "the close froze";
    EXPECT_FALSE(comm_.IsOpen());
    // The driver may still write into that buffer: nothing of the device is given back.
    EXPECT_FALSE(stuck.released);
    EXPECT_FALSE(stuck.destroyed);

    // The port counts as closed: another opening gets a device of its own.
    nextKeepsCancelledRead_ = false;
    comm_.StartComm();
    ASSERT_EQ(drivers_.size(), 2u);
    Feed(Current(), "fresh");
    ASSERT_TRUE(ui_.RunUntil([&] { return !received_.empty(); }, kWait));

    // When the driver gives the read back at last, what it read is not delivered.
    Feed(stuck, "too late");
    stuck.Change([&] { stuck.letGo = true; });
    ui_.RunFor(200ms);
    EXPECT_EQ(AllReceived(), "fresh");
    EXPECT_FALSE(stuck.destroyed);
    comm_.StopComm();
    EXPECT_TRUE(drivers_[1]->released);
}

TEST_F(TCommCore, WritesGoOutWholeInOrderDirectlyWhenTheWriterIsIdle) {
    comm_.CommName = "COM7";
    comm_.StartComm();
    Driver& line = Current();
    line.Change([&] { line.takesNow = 4; });
    const Bytes first = Text("abcdefgh");
    const Bytes second = Text("ijkl");
    ASSERT_TRUE(comm_.WriteCommData(first.data(), static_cast<uint16_t>(first.size())));
    ASSERT_TRUE(comm_.WriteCommData(second.data(), static_cast<uint16_t>(second.size())));
    ASSERT_TRUE(line.WaitFor([&] { return line.wire.size() >= 12; }));
    // The first block went out directly as far as the line took it at once, the writer
    // carried the rest; whichever way the second went, both are whole and in order.
    EXPECT_EQ(Bytes(line.writtenNow.begin(), line.writtenNow.begin() + 4), Text("abcd"));
    EXPECT_EQ(line.wire, Text("abcdefghijkl"));
    comm_.StopComm();
}

// The handler a post wakes writes its request at once, also while the post has not returned
// to the reader yet.
TEST_F(TCommCore, AWriteDoesNotWaitForAChunkStillBeingPosted) {
    Driver& line = OpenTakingRequestsAtOnce();
    ui_.Hold();
    Feed(line, "reply");
    ASSERT_TRUE(ui_.WaitForPosts(1, kWait));
    const Bytes request = Text("next");
    auto writing = std::async(std::launch::async, [&] {
        return comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()));
    });
    const bool returned = writing.wait_for(kWait) == std::future_status::ready;
    ui_.Open();
    ASSERT_TRUE(returned) << "the write waited for the post";
    EXPECT_TRUE(writing.get());
    EXPECT_EQ(line.writtenNow, request);
    ASSERT_TRUE(ui_.RunUntil([&] { return !received_.empty(); }, kWait));
    EXPECT_EQ(AllReceived(), "reply");
    comm_.StopComm();
}

TEST_F(TCommCore, TheTimelineStampsEachChunkOnItsWayToTheWriteThatAnswersIt) {
    using platform::TReplyStep;
    Driver& line = OpenTakingRequestsAtOnce();
    const Bytes request = Text("next");
    // Only the first chunk is answered from its handler.
    comm_.OnReceiveData = [&](TComm*, const uint8_t* buffer, uint16_t length) {
        received_.emplace_back(buffer, buffer + length);
        if (received_.size() == 1) {
            comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()));
        }
    };
    platform::TReplyTimeline timeline(2);
    platform::RecordReplyTimeline(&timeline);
    for (const char* reply : {"one", "two", "three"}) {
        Feed(line, reply);
    }
    ASSERT_TRUE(ui_.RunUntil([&] { return received_.size() == 3; }, kWait));
    // A write outside a handler belongs to no chunk.
    comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()));
    platform::RecordReplyTimeline(nullptr);
    Feed(line, "four");
    ASSERT_TRUE(ui_.RunUntil([&] { return received_.size() == 4; }, kWait));
    comm_.StopComm();

    // The third chunk found the buffer full, the fourth no one recording.
    ASSERT_EQ(timeline.Chunks(), 2u);
    EXPECT_EQ(timeline.At(2, TReplyStep::ChunkRead), 0);
    for (size_t chunk = 0; chunk < 2; ++chunk) {
        SCOPED_TRACE(chunk);
        const auto at = [&](TReplyStep step) { return timeline.At(chunk, step); };
        // The post may return to the reader after the UI thread has taken the chunk.
        EXPECT_GT(at(TReplyStep::ChunkRead), 0);
        EXPECT_LE(at(TReplyStep::ChunkRead), at(TReplyStep::ChunkPosted));
        EXPECT_LE(at(TReplyStep::ChunkRead), at(TReplyStep::UiTaken));
        EXPECT_LE(at(TReplyStep::UiTaken), at(TReplyStep::HandlerStart));
        EXPECT_LE(at(TReplyStep::HandlerStart), at(TReplyStep::HandlerEnd));
        if (chunk == 0) {
            EXPECT_LE(at(TReplyStep::HandlerStart), at(TReplyStep::WriteReturned));
            EXPECT_LE(at(TReplyStep::WriteReturned), at(TReplyStep::HandlerEnd));
        } else {
            EXPECT_EQ(at(TReplyStep::WriteReturned), 0);
        }
    }
    EXPECT_EQ(line.wire, Text("nextnext"));
}

// A handler that throws leaves no chunk behind it: a later write belongs to none.
TEST_F(TCommCore, AWriteAfterAHandlerThatThrewIsStampedForNoChunk) {
    using platform::TReplyStep;
    Driver& line = OpenTakingRequestsAtOnce();
    comm_.OnReceiveData = [](TComm*, const uint8_t*, uint16_t) {
        throw std::runtime_error("handler failed");
    };
    platform::TReplyTimeline timeline(1);
    platform::RecordReplyTimeline(&timeline);
    Feed(line, "one");
    EXPECT_THROW(ui_.RunUntil([] { return false; }, kWait), std::runtime_error);
    const Bytes request = Text("next");
    comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()));
    platform::RecordReplyTimeline(nullptr);
    comm_.StopComm();

    ASSERT_EQ(timeline.Chunks(), 1u);
    EXPECT_GT(timeline.At(0, TReplyStep::HandlerStart), 0);
    EXPECT_EQ(timeline.At(0, TReplyStep::WriteReturned), 0);
    EXPECT_EQ(line.wire, Text("next"));
}

// The backend's time of a chunk's last byte belongs to the next chunk stamped, and to no other.
TEST(ReplyTimeline, KeepsTheLastByteTheBackendNotedForTheChunkItEnds) {
    using platform::TReplyStep;
    platform::TReplyTimeline timeline(3);
    platform::NoteLastByteRead(42);  // no one records yet
    platform::RecordReplyTimeline(&timeline);
    const uint32_t first = platform::StampChunkRead();
    platform::NoteLastByteRead(1000);
    platform::NoteLastByteRead(2000);
    const uint32_t second = platform::StampChunkRead();
    const uint32_t third = platform::StampChunkRead();
    platform::RecordReplyTimeline(nullptr);
    ASSERT_EQ(timeline.Chunks(), 3u);
    EXPECT_EQ(timeline.At(first, TReplyStep::LastByteRead), 0);
    EXPECT_EQ(timeline.At(second, TReplyStep::LastByteRead), 2000);
    EXPECT_EQ(timeline.At(third, TReplyStep::LastByteRead), 0);
    EXPECT_EQ(platform::StampChunkRead(), platform::TReplyTimeline::kNone);
}

TEST_F(TCommCore, AFailedWriteEndsSendingButThePortStaysOpen) {
    comm_.CommName = "COM7";
    comm_.StartComm();
    Driver& line = Current();
    line.Change([&] { line.writesFail = true; });
    const Bytes block = Text("lost");
    ASSERT_TRUE(comm_.WriteCommData(block.data(), static_cast<uint16_t>(block.size())));
    ASSERT_TRUE(line.WaitFor([&] { return line.writeCalls == 1; }));
    line.Change([&] { line.writesFail = false; });
    // Once the writer has given up, nothing more goes out, and saying so is not an error.
    ASSERT_TRUE(comm_.WriteCommData(block.data(), static_cast<uint16_t>(block.size())));
    ui_.RunFor(300ms);
    EXPECT_TRUE(comm_.IsOpen());
    EXPECT_EQ(line.writeCalls, 1);
    EXPECT_TRUE(line.writtenByWriter.empty());
    comm_.StopComm();
    EXPECT_FALSE(comm_.WriteCommData(block.data(), static_cast<uint16_t>(block.size())));
}

TEST_F(TCommCore, AFailedOpeningLeavesThePortClosedAndReusable) {
    comm_.CommName = "COM7";
    refuse_ = true;
    try {
        comm_.StartComm();
        ADD_FAILURE() << "opening succeeded";
    } catch (const platform::ECommsError& e) {
        EXPECT_STREQ(e.what(), "Error opening serial port");
    }
    EXPECT_FALSE(comm_.IsOpen());
    refuse_ = false;
    comm_.StartComm();
    EXPECT_TRUE(comm_.IsOpen());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

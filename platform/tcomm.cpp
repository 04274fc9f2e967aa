#include "platform/tcomm.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "platform/reply_timeline.h"
#include "platform/scoped_value.h"

namespace platform {

namespace {

// How long a close waits for the threads once the device is interrupted. A driver that
// keeps a cancelled buffer longer gets the device for good (see Abandon).
constexpr auto kStopBound = std::chrono::seconds(2);

// One opening: the device and what both threads share. The threads hold it too, so a
// thread that a driver keeps past the close still finds everything it touches alive.
struct Line {
    std::unique_ptr<ISerialDevice> device;
    IUiDispatcher* ui = nullptr;
    std::weak_ptr<TComm*> owner;  // gone once the component is destroyed

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> queue;
    bool writing = false;   // the writer is inside a block
    bool accepting = true;  // false once closing, and once a write has failed
    bool stopping = false;  // set by the close: the writer ends
    int running = 0;        // threads that have not returned yet

    // A post can take long (under Wine it passes through wineserver), so it holds a lock of
    // its own: the handler it wakes must not wait for it to write the request.
    std::mutex postMutex;
    bool posting = true;  // false once closing: nothing is posted after it
};

// The chunk whose handler runs on this thread, for the timeline's stamp of its write.
thread_local uint32_t handledChunk = TReplyTimeline::kNone;

void Deliver(const std::weak_ptr<TComm*>& owner, const std::vector<uint8_t>& chunk,
             uint32_t stamp) {
    StampReplyStep(stamp, TReplyStep::UiTaken);
    const auto comm = owner.lock();
    if (!comm) {
        return;  // the component is gone
    }
    // A copy: the handler may replace OnReceiveData while it runs.
    const TComm::TReceiveDataEvent handler = (*comm)->OnReceiveData;
    if (handler) {
        StampReplyStep(stamp, TReplyStep::HandlerStart);
        {
            // A nested loop may deliver another chunk inside the handler.
            const TScopedValue<uint32_t> handling(handledChunk, stamp);
            handler(*comm, chunk.data(), static_cast<uint16_t>(chunk.size()));
        }
        StampReplyStep(stamp, TReplyStep::HandlerEnd);
    }
}

// Queued: the reader goes straight back to the line without waiting for the handler. A
// chunk posted before the close reaches the handler after it all the same.
void Post(Line& line, std::vector<uint8_t> chunk, uint32_t stamp) {
    {
        std::lock_guard lock(line.postMutex);
        if (!line.posting) {
            return;  // read while closing: input the close discards
        }
        line.ui->Post([owner = line.owner, chunk = std::move(chunk), stamp] {
            Deliver(owner, chunk, stamp);
        });
    }
    StampReplyStep(stamp, TReplyStep::ChunkPosted);
}

void Returned(Line& line) {
    {
        std::lock_guard lock(line.mutex);
        --line.running;
    }
    line.changed.notify_all();
}

void ReaderLoop(std::shared_ptr<Line> line) {
    line->device->ReaderStarted();
    for (;;) {
        std::vector<uint8_t> chunk(TComm::ReadBufferSize);
        const ISerialDevice::Transfer got = line->device->ReadChunk(chunk.data(), chunk.size());
        // What was read before the line failed still goes out.
        if (got.bytes > 0) {
            const uint32_t stamp = StampChunkRead();
            chunk.resize(got.bytes);
            Post(*line, std::move(chunk), stamp);
        }
        if (!got.ok) {
            break;  // the line is gone or closing: the reader ends, without spinning
        }
    }
    Returned(*line);
}

// Whole, in order; false when the device fails or a close comes first.
bool WriteBlock(ISerialDevice& device, const std::vector<uint8_t>& block) {
    size_t sent = 0;
    while (sent < block.size()) {
        const ISerialDevice::Transfer put =
            device.WriteSome(block.data() + sent, block.size() - sent);
        sent += put.bytes;
        // A write that moves nothing would only repeat.
        if (!put.ok || put.bytes == 0) {
            return false;
        }
    }
    return true;
}

void WriterLoop(std::shared_ptr<Line> line) {
    for (;;) {
        std::vector<uint8_t> block;
        {
            std::unique_lock lock(line->mutex);
            line->writing = false;
            line->changed.wait(lock, [&] { return line->stopping || !line->queue.empty(); });
            if (line->stopping) {
                break;
            }
            block = std::move(line->queue.front());
            line->queue.pop_front();
            line->writing = true;
        }
        if (!WriteBlock(*line->device, block)) {
            // The port still counts as open, but nothing more goes out.
            std::lock_guard lock(line->mutex);
            line->writing = false;
            line->accepting = false;
            line->queue.clear();
            break;
        }
    }
    Returned(*line);
}

// A driver still holds a buffer of this line: it stays alive, device and handle included,
// for as long as the process runs. Reachable from here, so no leak checker counts it.
void Abandon(std::shared_ptr<Line> line) {
    static std::mutex mutex;
    static auto* kept = new std::vector<std::shared_ptr<Line>>;
    std::lock_guard lock(mutex);
    kept->push_back(std::move(line));
}

}  // namespace

struct TComm::Impl {
    Impl(TComm* owner, IUiDispatcher& ui, SerialDeviceOpener openDevice)
        : ui(ui), openDevice(std::move(openDevice)), alive(std::make_shared<TComm*>(owner)) {}

    void Release();

    IUiDispatcher& ui;
    const SerialDeviceOpener openDevice;
    // Posted chunks hold it weakly; once the component is gone they are dropped unrun.
    // Both ends of it live on the UI thread.
    std::shared_ptr<TComm*> alive;

    std::mutex lifecycle;  // serialises StartComm/StopComm
    std::atomic<bool> open{false};
    std::shared_ptr<Line> line;  // of the current opening, or of one half done
    std::thread reader;
    std::thread writer;
};

TComm::TComm(IUiDispatcher& ui) : TComm(ui, OpenSerialDevice) {}

TComm::TComm(IUiDispatcher& ui, SerialDeviceOpener openDevice)
    : impl_(std::make_unique<Impl>(this, ui, std::move(openDevice))) {}

TComm::~TComm() {
    StopComm();
}

bool TComm::IsOpen() const {
    return impl_->open.load();
}

void TComm::StartComm() {
    Impl& d = *impl_;
    std::lock_guard lifecycle(d.lifecycle);
    if (d.open) {
        return;
    }
    // Throws the component's text; the backend has given the device back by then.
    std::unique_ptr<ISerialDevice> device = d.openDevice(CommName);

    auto fail = [&d](const char* text) {
        d.Release();
        throw ECommsError(text);
    };
    d.line = std::make_shared<Line>();
    d.line->device = std::move(device);
    d.line->ui = &d.ui;
    d.line->owner = d.alive;
    try {
        d.line->running = 1;
        d.reader = std::thread(ReaderLoop, d.line);
    } catch (const std::system_error&) {
        d.line->running = 0;
        fail(kReadThreadError);
    }
    try {
        ++d.line->running;
        d.writer = std::thread(WriterLoop, d.line);
    } catch (const std::system_error&) {
        Returned(*d.line);
        fail(kWriteThreadError);
    }
    d.open = true;
}

void TComm::StopComm() {
    Impl& d = *impl_;
    std::lock_guard lifecycle(d.lifecycle);
    if (!d.open) {
        return;
    }
    d.Release();
}

// Stops whatever threads run and gives the device back; safe on a half-done opening.
void TComm::Impl::Release() {
    Line& l = *line;
    {
        std::lock_guard lock(l.postMutex);
        l.posting = false;
    }
    {
        std::lock_guard lock(l.mutex);
        l.stopping = true;
        l.accepting = false;
    }
    l.changed.notify_all();
    // Receiving stops first, then sending: the device wakes both, the reader is awaited
    // first.
    l.device->Interrupt();
    bool returned = false;
    {
        std::unique_lock lock(l.mutex);
        returned = l.changed.wait_for(lock, kStopBound, [&] { return l.running == 0; });
    }
    if (returned) {
        if (reader.joinable()) {
            reader.join();
        }
        if (writer.joinable()) {
            writer.join();
        }
        l.device->Release();
        std::lock_guard lock(l.mutex);
        l.queue.clear();
    } else {
        // The port counts as closed; the thread that the driver keeps ends on its own.
        if (reader.joinable()) {
            reader.detach();
        }
        if (writer.joinable()) {
            writer.detach();
        }
        Abandon(line);
    }
    line.reset();
    open = false;
}

bool TComm::WriteCommData(const uint8_t* buffer, uint16_t length) {
    Impl& d = *impl_;
    std::unique_lock lifecycle(d.lifecycle, std::try_to_lock);
    // A close or an open under way on another thread: the port is not open for writing.
    if (!lifecycle.owns_lock() || !d.open) {
        return d.open;
    }
    Line& l = *d.line;
    std::unique_lock lock(l.mutex);
    if (!l.accepting || length == 0 || buffer == nullptr) {
        return true;
    }
    // Nothing ahead of this block: the caller writes it itself and saves the wake-up of the
    // writer. The lock keeps the writer from starting a block meanwhile. What the device
    // does not take at once goes to the writer.
    size_t done = 0;
    if (l.queue.empty() && !l.writing) {
        done = l.device->WriteNow(buffer, length);
        if (done >= length) {
            StampReplyStep(handledChunk, TReplyStep::WriteReturned);
            return true;
        }
    }
    l.queue.emplace_back(buffer + done, buffer + length);
    lock.unlock();
    l.changed.notify_all();
    StampReplyStep(handledChunk, TReplyStep::WriteReturned);
    return true;
}

}  // namespace platform

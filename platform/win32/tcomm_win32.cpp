#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "platform/tcomm.h"

namespace platform {

namespace {

constexpr const char* kOpenError = "Error opening serial port";
constexpr const char* kNotCommHandle = "File handle is not a comm handle ";
constexpr const char* kBufferError = "Cannot setup comm buffer";
constexpr const char* kEventError = "Unable to create event";
constexpr const char* kReadThreadError = "Unable to create read thread";
constexpr const char* kWriteThreadError = "Unable to create write thread";

constexpr DWORD kQueueSize = 4096;
constexpr DWORD kEmptyReadPauseMs = 10;

// The device control block of the line settings, field by field.
DCB LineSettings(DCB dcb) {
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = TComm::BaudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = TComm::ParityCheck;
    dcb.fOutxCtsFlow = TComm::Outx_CtsFlow;
    dcb.fOutxDsrFlow = TComm::Outx_DsrFlow;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = TComm::DsrSensitivity;
    dcb.fTXContinueOnXoff = TComm::TxContinueOnXoff;
    dcb.fOutX = TComm::Outx_XonXoffFlow;
    dcb.fInX = TComm::Inx_XonXoffFlow;
    dcb.fErrorChar = TComm::ReplaceWhenParityError;
    dcb.fNull = TComm::IgnoreNullChar;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    dcb.XonLim = TComm::XonLimit;
    dcb.XoffLim = TComm::XoffLimit;
    dcb.XonChar = static_cast<char>(TComm::XonChar);
    dcb.XoffChar = static_cast<char>(TComm::XoffChar);
    dcb.ErrorChar = static_cast<char>(TComm::ReplacedChar);
    dcb.EofChar = 0;
    dcb.EvtChar = 0;
    return dcb;
}

COMMTIMEOUTS LineTimeouts() {
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = TComm::ReadIntervalTimeout;
    t.ReadTotalTimeoutMultiplier = TComm::ReadTotalTimeoutMultiplier;
    t.ReadTotalTimeoutConstant = TComm::ReadTotalTimeoutConstant;
    t.WriteTotalTimeoutMultiplier = TComm::WriteTotalTimeoutMultiplier;
    t.WriteTotalTimeoutConstant = TComm::WriteTotalTimeoutConstant;
    return t;
}

// An overlapped operation with an event of its own.
class Overlapped {
public:
    Overlapped() { ov_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() {
        if (ov_.hEvent != nullptr) {
            CloseHandle(ov_.hEvent);
        }
    }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;

    bool Valid() const { return ov_.hEvent != nullptr; }
    OVERLAPPED* Get() {
        const HANDLE event = ov_.hEvent;
        ov_ = OVERLAPPED{};
        ov_.hEvent = event;
        ResetEvent(event);
        return &ov_;
    }
    HANDLE Event() const { return ov_.hEvent; }

private:
    OVERLAPPED ov_{};
};

}  // namespace

struct TComm::Impl {
    Impl(TComm* owner, IUiDispatcher& ui) : owner(owner), ui(ui) {}

    void Reader(unsigned session);
    void Writer();
    bool Transfer(bool reading, Overlapped& ov, void* data, DWORD size, DWORD& done);
    void PostChunk(unsigned session, std::vector<uint8_t> chunk);
    void Deliver(unsigned session, const std::vector<uint8_t>& chunk);
    void Release();

    TComm* const owner;
    IUiDispatcher& ui;
    // Posted chunks hold it weakly; once the component is gone they are dropped unrun.
    // Both ends of it live on the UI thread.
    std::shared_ptr<Impl*> alive = std::make_shared<Impl*>(this);
    // Counts the openings; a chunk of an earlier one is never delivered.
    std::atomic<unsigned> session{0};

    std::mutex lifecycle;  // serialises StartComm/StopComm
    std::atomic<bool> open{false};
    HANDLE port = INVALID_HANDLE_VALUE;
    HANDLE stopEvent = nullptr;  // manual reset; set once to stop both threads
    std::thread reader;
    std::thread writer;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<std::vector<uint8_t>> queue;
    bool accepting = false;  // false while closed, and once the writer has given up
    bool stopping = false;
};

TComm::TComm(IUiDispatcher& ui) : impl_(std::make_unique<Impl>(this, ui)) {}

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

    auto fail = [&d](const char* text) {
        d.Release();
        throw ECommsError(text);
    };

    const std::string path = "\\\\.\\" + CommName;
    d.port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
    if (d.port == INVALID_HANDLE_VALUE) {
        fail(kOpenError);
    }
    if (GetFileType(d.port) != FILE_TYPE_CHAR) {
        fail(kNotCommHandle);
    }
    if (!SetupComm(d.port, kQueueSize, kQueueSize)) {
        fail(kBufferError);
    }
    PurgeComm(d.port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    // A driver may refuse some of this (a pseudo-terminal has no modem lines); the port is
    // usable all the same.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(d.port, &dcb);
    dcb = LineSettings(dcb);
    SetCommState(d.port, &dcb);
    COMMTIMEOUTS timeouts = LineTimeouts();
    SetCommTimeouts(d.port, &timeouts);

    d.stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (d.stopEvent == nullptr) {
        fail(kEventError);
    }
    {
        std::lock_guard lock(d.queueMutex);
        d.queue.clear();
        d.stopping = false;
        d.accepting = true;
    }
    try {
        d.reader = std::thread(&Impl::Reader, &d, d.session.load());
    } catch (const std::system_error&) {
        fail(kReadThreadError);
    }
    try {
        d.writer = std::thread(&Impl::Writer, &d);
    } catch (const std::system_error&) {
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
    ++session;  // chunks of this opening still queued for the UI thread are dropped
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
        accepting = false;
    }
    queueChanged.notify_all();
    if (stopEvent != nullptr) {
        SetEvent(stopEvent);
    }
    if (port != INVALID_HANDLE_VALUE) {
        CancelIoEx(port, nullptr);
    }
    // Receiving stops first, then sending.
    if (reader.joinable()) {
        reader.join();
    }
    if (writer.joinable()) {
        writer.join();
    }
    if (port != INVALID_HANDLE_VALUE) {
        PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
        CloseHandle(port);
        port = INVALID_HANDLE_VALUE;
    }
    if (stopEvent != nullptr) {
        CloseHandle(stopEvent);
        stopEvent = nullptr;
    }
    {
        std::lock_guard lock(queueMutex);
        queue.clear();
    }
    open = false;
}

bool TComm::WriteCommData(const uint8_t* buffer, uint16_t length) {
    Impl& d = *impl_;
    std::unique_lock lock(d.queueMutex);
    if (!d.open) {
        return false;
    }
    // After a failed write the port still counts as open, but nothing more goes out.
    if (d.accepting && length > 0 && buffer != nullptr) {
        d.queue.emplace_back(buffer, buffer + length);
        lock.unlock();
        d.queueChanged.notify_one();
    }
    return true;
}

// One overlapped read or write, waited for until it ends or a stop comes. False when the
// device fails or a stop comes first.
bool TComm::Impl::Transfer(bool reading, Overlapped& ov, void* data, DWORD size, DWORD& done) {
    done = 0;
    OVERLAPPED* op = ov.Get();
    const BOOL started = reading ? ReadFile(port, data, size, nullptr, op)
                                 : WriteFile(port, data, size, nullptr, op);
    if (!started && GetLastError() != ERROR_IO_PENDING) {
        return false;
    }
    const HANDLE events[2] = {stopEvent, ov.Event()};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
        CancelIoEx(port, op);
        GetOverlappedResult(port, op, &done, TRUE);  // the buffer is ours again only then
        SetLastError(ERROR_OPERATION_ABORTED);
        return false;
    }
    return GetOverlappedResult(port, op, &done, FALSE) != 0;
}

void TComm::Impl::Reader(unsigned readerSession) {
    Overlapped ov;
    if (!ov.Valid()) {
        return;
    }
    std::vector<uint8_t> chunk;
    for (;;) {
        chunk.resize(ReadBufferSize);
        DWORD got = 0;
        // With these time-outs the system ends a read at the buffer's size or at a gap after
        // the first byte, and never with nothing: an empty read means the line is gone.
        // Wine 8 though can time a read out, even empty, while a write on the port waits for
        // room: what it has is a chunk, and an empty one is made again, after a pause that
        // keeps a loop of them from spinning.
        const bool ended = Transfer(true, ov, chunk.data(), ReadBufferSize, got);
        const bool timedOut = !ended && GetLastError() == ERROR_TIMEOUT;
        if (!ended && !timedOut) {
            return;
        }
        if (got == 0) {
            if (!timedOut || WaitForSingleObject(stopEvent, kEmptyReadPauseMs) == WAIT_OBJECT_0) {
                return;
            }
            continue;
        }
        chunk.resize(got);
        PostChunk(readerSession, std::move(chunk));
        chunk = {};
    }
}

void TComm::Impl::PostChunk(unsigned chunkSession, std::vector<uint8_t> chunk) {
    // Queued: the reader goes straight back to the line without waiting for the handler.
    ui.Post([alive = std::weak_ptr<Impl*>(alive), chunkSession, chunk = std::move(chunk)] {
        if (const auto impl = alive.lock()) {
            (*impl)->Deliver(chunkSession, chunk);
        }
    });
}

void TComm::Impl::Deliver(unsigned chunkSession, const std::vector<uint8_t>& chunk) {
    if (chunkSession != session.load()) {
        return;  // read before a closing: the closing discarded it
    }
    // A copy: the handler may replace OnReceiveData while it runs.
    const TReceiveDataEvent handler = owner->OnReceiveData;
    if (handler) {
        handler(owner, chunk.data(), static_cast<uint16_t>(chunk.size()));
    }
}

void TComm::Impl::Writer() {
    Overlapped ov;
    for (;;) {
        std::vector<uint8_t> block;
        {
            std::unique_lock lock(queueMutex);
            queueChanged.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) {
                return;
            }
            block = std::move(queue.front());
            queue.pop_front();
        }
        // Whole, in order; a write that moves nothing would only repeat, so it ends too.
        size_t sent = 0;
        bool ok = ov.Valid();
        while (ok && sent < block.size()) {
            DWORD done = 0;
            ok = Transfer(false, ov, block.data() + sent, static_cast<DWORD>(block.size() - sent),
                          done) &&
                 done > 0;
            sent += done;
        }
        if (!ok) {
            std::lock_guard lock(queueMutex);
            accepting = false;
            queue.clear();
            return;
        }
    }
}

}  // namespace platform

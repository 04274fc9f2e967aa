// The serial device on Win32: an overlapped handle, its reads cut into chunks by the
// driver's own time-outs, woken by an event of its own. A block is written straight from the
// caller's thread when the writer is idle; one the system has not finished by then goes on by
// itself, and the writer waits for it before the next.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/exceptions.h"
#include "platform/line_settings.h"
#include "platform/serial_device.h"
#include "platform/win32/comm_calls.h"
#include "platform/win32/utf16.h"

namespace platform {

namespace {

constexpr DWORD kQueueSize = 4096;
constexpr DWORD kEmptyReadPauseMs = 10;
// Empty reads at that pace, then a longer pause each time up to the longest: a line that has
// been hung up times every read out at once, and a window left open would spin on it.
constexpr int kQuickEmptyReads = 10;
constexpr DWORD kLongestEmptyReadPauseMs = 250;

DWORD EmptyReadPause(int emptyReadsBefore) {
    if (emptyReadsBefore < kQuickEmptyReads) {
        return kEmptyReadPauseMs;
    }
    const int doublings = emptyReadsBefore - kQuickEmptyReads + 1;
    return doublings >= 5
               ? kLongestEmptyReadPauseMs
               : std::min<DWORD>(kEmptyReadPauseMs << doublings, kLongestEmptyReadPauseMs);
}
constexpr DWORD kEveryQueue = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
// How long giving the device back waits for a cancelled write of the caller's to end.
constexpr DWORD kCancelledWriteBoundMs = 2000;

// XON/XOFF is off, so these only have to be values every driver takes: a DCB whose two
// characters are equal is refused.
constexpr WORD kUnusedXonXoffLimit = 500;
constexpr char kUnusedXonChar = 0x11;
constexpr char kUnusedXoffChar = 0x13;

// The device control block of the logger's line, field by field; every byte passes unchanged.
DCB LineSettings(DCB dcb) {
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = kLoggerLine.BaudRate;
    dcb.ByteSize = kLoggerLine.ByteSize;
    dcb.Parity = kLoggerLine.EvenParity ? EVENPARITY : NOPARITY;
    dcb.StopBits = kLoggerLine.StopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = kLoggerLine.EvenParity;
    dcb.fOutxCtsFlow = kLoggerLine.RtsCtsFlow;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = kLoggerLine.Dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = kLoggerLine.RtsCtsFlow ? RTS_CONTROL_HANDSHAKE
                      : kLoggerLine.Rts      ? RTS_CONTROL_ENABLE
                                             : RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    dcb.XonLim = kUnusedXonXoffLimit;
    dcb.XoffLim = kUnusedXonXoffLimit;
    dcb.XonChar = kUnusedXonChar;
    dcb.XoffChar = kUnusedXoffChar;
    dcb.ErrorChar = 0;
    dcb.EofChar = 0;
    dcb.EvtChar = 0;
    return dcb;
}

// A read ends after a quiet interval only: no time-out on a read as a whole, nor on a write.
COMMTIMEOUTS LineTimeouts() {
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = kLoggerLine.ReadIntervalTimeout;
    return t;
}

// An overlapped operation with an event of its own.
class Overlapped {
public:
    Overlapped() { ov_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() {
        if (ov_.hEvent != nullptr) {
            CloseHandle(ov_.hEvent);
        }
    }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;

    bool Valid() const { return ov_.hEvent != nullptr; }
    // ReadFile and WriteFile reset the event themselves as they begin; a ResetEvent of ours
    // would cost one more trip through wineserver on the way of every request.
    OVERLAPPED* Get() {
        const HANDLE event = ov_.hEvent;
        ov_ = OVERLAPPED{};
        ov_.hEvent = event;
        return &ov_;
    }
    OVERLAPPED* Current() { return &ov_; }  // the operation under way, as it is
    HANDLE Event() const { return ov_.hEvent; }

private:
    OVERLAPPED ov_{};
};

// A write made from the caller's thread: the system keeps the buffer and the operation until it
// ends, which may be after the call has returned.
struct DirectWrite {
    Overlapped ov;
    std::vector<uint8_t> buffer;
    bool inFlight = false;
    bool failed = false;  // it ended short or with an error: nothing more may go out
};

// Opening raises DTR and RTS; a logger that resets on DTR must see them drop at once. A
// driver without modem lines (a pseudo-terminal under Wine) says it has none.
bool ClearLine(const CommCalls& calls, HANDLE port, DWORD line) {
    if (calls.escape(port, line)) {
        return true;
    }
    const DWORD error = GetLastError();
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION;
}

class Win32SerialDevice final : public ISerialDevice {
public:
    Win32SerialDevice(HANDLE port, HANDLE stop) : port_(port), stop_(stop) {}
    bool Valid() const { return readOv_.Valid() && writeOv_.Valid() && direct_->ov.Valid(); }

    // The reader only waits and hands on, so its priority takes no time from the rest. Under
    // Wine a chunk's wake-up came later at the normal priority in some runs, not in all.
    void ReaderStarted() override {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    }
    Transfer ReadChunk(uint8_t* chunk, size_t size) override;
    size_t WriteNow(const uint8_t* data, size_t size) override;
    Transfer WriteSome(const uint8_t* data, size_t size) override {
        if (!DirectWriteEnded(true)) {
            return {0, false};
        }
        DWORD done = 0;
        const bool ok =
            Overlap(false, writeOv_, const_cast<uint8_t*>(data), static_cast<DWORD>(size), done);
        return {done, ok};
    }
    void Interrupt() override {
        SetEvent(stop_);
        CancelIoEx(port_, nullptr);
    }
    void Release() override;

private:
    bool Overlap(bool reading, Overlapped& ov, void* data, DWORD size, DWORD& done);
    bool DirectWriteEnded(bool wait);

    const HANDLE port_;
    const HANDLE stop_;  // manual reset; set once to stop both threads
    const CommCalls calls_ = ActiveCommCalls();
    Overlapped readOv_;
    Overlapped writeOv_;
    std::unique_ptr<DirectWrite> direct_ = std::make_unique<DirectWrite>();
};

// The caller holds the component's lock and the writer is idle, so the two never write at
// once. Under Wine the system takes a request of a few bytes before WriteFile returns; the
// writer's wake-up, which passes through wineserver, is saved.
size_t Win32SerialDevice::WriteNow(const uint8_t* data, size_t size) {
    if (!DirectWriteEnded(false)) {
        return 0;  // the writer waits for it, or meets its failure
    }
    DirectWrite& w = *direct_;
    w.buffer.assign(data, data + size);
    OVERLAPPED* op = w.ov.Get();
    if (WriteFile(port_, w.buffer.data(), static_cast<DWORD>(size), nullptr, op)) {
        DWORD done = 0;
        if (!calls_.overlappedResult(port_, op, &done, FALSE)) {
            // The system had the block, so it is not written again; nothing more goes out.
            w.failed = true;
            return size;
        }
        return done;
    }
    if (GetLastError() != ERROR_IO_PENDING) {
        return 0;  // the writer meets the error itself
    }
    w.inFlight = true;
    return size;
}

// Whether no write of the caller's is under way; with `wait`, until it has ended or a stop has
// come. One that ended short or failed leaves `failed` set, and false is returned.
bool Win32SerialDevice::DirectWriteEnded(bool wait) {
    DirectWrite& w = *direct_;
    if (!w.inFlight) {
        return !w.failed;
    }
    if (wait) {
        const HANDLE events[2] = {stop_, w.ov.Event()};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
            return false;  // giving the device back settles it
        }
    } else if (WaitForSingleObject(w.ov.Event(), 0) != WAIT_OBJECT_0) {
        return false;
    }
    DWORD done = 0;
    const bool ok = calls_.overlappedResult(port_, w.ov.Current(), &done, FALSE) != 0;
    w.inFlight = false;
    w.failed = !ok || done != w.buffer.size();
    return !w.failed;
}

void Win32SerialDevice::Release() {
    DirectWrite& w = *direct_;
    if (w.inFlight) {
        CancelIoEx(port_, w.ov.Current());
        if (WaitForSingleObject(w.ov.Event(), kCancelledWriteBoundMs) != WAIT_OBJECT_0) {
            // A driver that never ends it still holds the buffer: it is kept for good.
            (void)direct_.release();
        }
    }
    calls_.purge(port_, kEveryQueue);
    CloseHandle(port_);
    CloseHandle(stop_);
}

// One overlapped read or write, waited for until it ends or a stop comes. False when the
// device fails or a stop comes first; `done` counts the bytes moved either way.
bool Win32SerialDevice::Overlap(bool reading, Overlapped& ov, void* data, DWORD size, DWORD& done) {
    done = 0;
    OVERLAPPED* op = ov.Get();
    const BOOL started = reading ? ReadFile(port_, data, size, nullptr, op)
                                 : WriteFile(port_, data, size, nullptr, op);
    if (!started && GetLastError() != ERROR_IO_PENDING) {
        return false;
    }
    const HANDLE events[2] = {stop_, ov.Event()};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
        CancelIoEx(port_, op);
        // The buffer is ours again only then; the component stops waiting for a driver
        // that never gets there.
        calls_.overlappedResult(port_, op, &done, TRUE);
        SetLastError(ERROR_OPERATION_ABORTED);
        return false;
    }
    return calls_.overlappedResult(port_, op, &done, FALSE) != 0;
}

ISerialDevice::Transfer Win32SerialDevice::ReadChunk(uint8_t* chunk, size_t size) {
    for (int emptyReads = 0;; ++emptyReads) {
        // With these time-outs the system ends a read at the buffer's size or at a gap after
        // the first byte, and never with nothing: an empty read means the line is gone.
        // Wine 8 though can time a read out, even empty, while a write on the port waits for
        // room, and after a hang-up: what it has is a chunk, and an empty one is made again,
        // after a pause that grows, so a loop of them does not spin.
        DWORD got = 0;
        const bool ended = Overlap(true, readOv_, chunk, static_cast<DWORD>(size), got);
        const bool timedOut = !ended && GetLastError() == ERROR_TIMEOUT;
        if (got > 0) {
            return {got, ended || timedOut};
        }
        if (!timedOut || WaitForSingleObject(stop_, EmptyReadPause(emptyReads)) == WAIT_OBJECT_0) {
            return {0, false};
        }
    }
}

}  // namespace

CommCalls& ActiveCommCalls() {
    static CommCalls calls;
    return calls;
}

std::unique_ptr<ISerialDevice> OpenSerialDevice(const std::string& commName) {
    const std::wstring path = L"\\\\.\\" + WideFromUtf8(commName);
    const HANDLE port = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        throw ECommsError(kOpenError);
    }
    auto fail = [port](const char* text) {
        CloseHandle(port);
        throw ECommsError(text);
    };
    if (GetFileType(port) != FILE_TYPE_CHAR) {
        fail(kNotCommHandle);
    }
    const CommCalls& calls = ActiveCommCalls();
    if ((!kLoggerLine.Dtr && !ClearLine(calls, port, CLRDTR)) ||
        (!kLoggerLine.Rts && !ClearLine(calls, port, CLRRTS))) {
        fail(kOpenError);
    }
    if (!calls.setupComm(port, kQueueSize, kQueueSize)) {
        fail(kBufferError);
    }
    // A driver that refuses a setting would leave the line at the wrong speed or framing.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!calls.purge(port, kEveryQueue) || !calls.getState(port, &dcb)) {
        fail(kOpenError);
    }
    dcb = LineSettings(dcb);
    COMMTIMEOUTS timeouts = LineTimeouts();
    if (!calls.setState(port, &dcb) || !calls.setTimeouts(port, &timeouts)) {
        fail(kOpenError);
    }
    const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop == nullptr) {
        fail(kEventError);
    }
    auto device = std::make_unique<Win32SerialDevice>(port, stop);
    if (!device->Valid()) {
        CloseHandle(stop);
        fail(kEventError);
    }
    return device;
}

}  // namespace platform

/*
 * Downloads over a serial port from a single thread in strict turns: send a request, gather the
 * reply, work out the next request from it. Port holds the handle and one event that its transfers
 * share, so only one transfer may be in flight at a time, and Set must succeed before the first.
 * The tag, the sequence number and the flag carry the exchange from one round to the next.
 */
#include "overlapped_client.h"

#include <windows.h>

#include "clock.h"
#include "support/reply_builder.h"

namespace {

constexpr DWORD kQuietMs = 50;  // as the window's serial component

class Port {
public:
    explicit Port(const std::string& name) {
        const std::string path = "\\\\.\\" + name;
        handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
        event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~Port() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        CloseHandle(event_);
    }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool Set() {
        if (handle_ == INVALID_HANDLE_VALUE) {
            return false;
        }
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        GetCommState(handle_, &dcb);
        dcb.BaudRate = 38400;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        COMMTIMEOUTS timeouts{};
        // The other timeouts stay 0, so a read has no limit of its own while nothing has arrived;
        // the wait in Transfer supplies it.
        timeouts.ReadIntervalTimeout = kQuietMs;
        return SetCommState(handle_, &dcb) && SetCommTimeouts(handle_, &timeouts);
    }
    // One overlapped transfer, waited for; the bytes moved. `atOnce`: done before the call
    // returned.
    DWORD Transfer(bool reading, void* data, DWORD size, DWORD timeoutMs, bool* atOnce = nullptr) {
        OVERLAPPED op{};
        op.hEvent = event_;
        ResetEvent(event_);
        const BOOL started = reading ? ReadFile(handle_, data, size, nullptr, &op)
                                     : WriteFile(handle_, data, size, nullptr, &op);
        if (atOnce) {
            *atOnce = started != FALSE;
        }
        if (!started && GetLastError() != ERROR_IO_PENDING) {
            return 0;
        }
        if (WaitForSingleObject(event_, timeoutMs) != WAIT_OBJECT_0) {
            // The driver may still be using op and the caller's buffer, so the cancelled transfer
            // is waited out below before either goes away.
            CancelIoEx(handle_, &op);
        }
        DWORD done = 0;
        GetOverlappedResult(handle_, &op, &done, TRUE);
        return done;
    }

private:
    HANDLE handle_;
    HANDLE event_;
};

}  // namespace

ClientDownload DownloadWithTheClient(const std::string& portName, int timeoutMs) {
    ClientDownload run;
    Port port(portName);
    if (!port.Set()) {
        run.why = "cannot open " + portName;
        return run;
    }
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    const double cpu0 = ProcessCpuMs();
    uint8_t tag = 0, seq = 0, flagLow = 0;
    bool first = true;
    while (!run.ended && GetTickCount64() < deadline) {
        Bytes request = RequestFrame(tag, seq, 0, flagLow);
        run.writeStartUs.push_back(NowUs());
        bool atOnce = false;
        if (port.Transfer(false, request.data(), static_cast<DWORD>(request.size()), 5000,
                          &atOnce) != request.size()) {
            run.why = "a write failed";
            break;
        }
        run.writesAtOnce += atOnce ? 1 : 0;
        run.writeEndUs.push_back(NowUs());
        // A read ends 50 ms after the last byte; a reply cut by the buffer takes more reads.
        Bytes reply;
        uint8_t buffer[4096];
        for (;;) {
            const DWORD got = port.Transfer(true, buffer, sizeof buffer, 5000);
            reply.insert(reply.end(), buffer, buffer + got);
            // Bytes 2 and 3 hold the frame's length, high byte first: 0x01 0x0F is 271, so reading
            // goes on until 271 bytes are in. A read of 0 bytes, after silence or a failure, gives
            // up.
            if (got == 0 ||
                (reply.size() >= 4 && reply.size() >= size_t(reply[2] << 8 | reply[3]))) {
                break;
            }
        }
        run.readEndUs.push_back(NowUs());
        // With at least 15 bytes in, the fields read below are there.
        if (reply.size() < 15 || reply[0] != 0x24 || reply[1] != 0x24) {
            run.why = "no reply to request " + std::to_string(run.writeStartUs.size());
            break;
        }
        const size_t length = (reply[2] << 8) | reply[3];
        tag = reply[5];
        const uint8_t block = reply[6];
        run.ended = !first && length == 15;
        // The last-block test holds for data replies only, never for the first reply.
        flagLow = !first && block == seq ? 4 : 0;
        // Raised only after the comparison above, which needs the number this request carried:
        // block 3 answering request 3 sets the flag to 4, block 2 leaves it 0. After 255 it wraps
        // to 0.
        ++seq;
        first = false;
    }
    run.cpuMs = ProcessCpuMs() - cpu0;
    // An empty reason here means that the loop ran out of time. The deadline is tested between
    // requests only, so a run can last somewhat longer.
    if (!run.ended && run.why.empty()) {
        run.why = "no end within " + std::to_string(timeoutMs / 1000) + " s";
    }
    return run;
}

#pragma once
// What the serial component needs of a device, one backend per system: open it with the
// logger's line, read a chunk, write, interrupt the threads, give it back. Everything else
// (threads, queue, posting, the order of a closing) is the component's own, in tcomm.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The texts an opening can fail with, as the user sees them.
inline constexpr const char* kOpenError = "Error opening serial port";
inline constexpr const char* kNotCommHandle = "File handle is not a comm handle ";
inline constexpr const char* kBufferError = "Cannot setup comm buffer";
inline constexpr const char* kEventError = "Unable to create event";
inline constexpr const char* kReadThreadError = "Unable to create read thread";
inline constexpr const char* kWriteThreadError = "Unable to create write thread";

class ISerialDevice {
public:
    virtual ~ISerialDevice() = default;

    struct Transfer {
        size_t bytes = 0;  // moved before the call ended, also when it failed
        bool ok = true;    // false: the line failed or Interrupt() came
    };

    // Called once on the reader thread, before its first read: a backend may raise the
    // thread's priority, so that a chunk is handed on as soon as the driver has it.
    virtual void ReaderStarted() {}
    // Waits without limit for a first byte, then returns one chunk of up to `size` bytes.
    virtual Transfer ReadChunk(uint8_t* buffer, size_t size) = 0;
    // Moves at most what the device takes at once, without waiting.
    virtual size_t WriteNow(const uint8_t* data, size_t size) = 0;
    // Waits until part of `data` has been written.
    virtual Transfer WriteSome(const uint8_t* data, size_t size) = 0;
    // Makes every pending and later ReadChunk and WriteSome return soon, failed.
    virtual void Interrupt() = 0;
    // Called once both threads have returned: discards what is queued, gives the device back.
    virtual void Release() = 0;
};

// Opens the port that `commName` stands for, with the logger's line; throws ECommsError with
// one of the texts above.
using SerialDeviceOpener = std::function<std::unique_ptr<ISerialDevice>(const std::string&)>;
std::unique_ptr<ISerialDevice> OpenSerialDevice(const std::string& commName);

}  // namespace platform

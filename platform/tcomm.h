#pragma once
// platform: the interfaces beneath the window and their portable code, with no toolkit; one
// backend per system in posix/ and win32/, picked by the build.
//
// TComm: the serial-port component. Its threads, queue and posting are portable
// (tcomm.cpp); the device beneath is the target system's (serial_device.h).
//
// What a real line does to us, and what we do about it:
//  - bytes arrive in bursts with gaps: the reader cuts a chunk at 2048 bytes or after a
//    gap of more than ReadIntervalTimeout ms, and posts each chunk to the UI thread in order;
//  - the program is stopped or starved mid-reply: the gap is the line's, not the reader's
//    late wake-up, so the reply still comes as one chunk;
//  - the adapter is pulled out: the read fails, the reader ends (no spin), and the port
//    still counts as open until StopComm();
//  - another program holds the device with flock or TIOCEXCL: the open fails, also for
//    root, and leaves that program's data, lines and lock untouched (only a program that
//    asks for neither can share the device);
//  - the driver refuses a setting: the open fails, except for the modem lines of a pty,
//    which has none;
//  - a driver that never gives back a cancelled read or write: the close still returns,
//    and that device is left to it for good.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/line_settings.h"
#include "platform/serial_device.h"
#include "platform/ui_dispatcher.h"

namespace platform {

class TComm {
public:
    // Sender, Buffer, BufferLength. Buffer is valid only while the handler runs.
    using TReceiveDataEvent =
        std::function<void(TComm* sender, const uint8_t* buffer, uint16_t length)>;

    // Chunks are delivered through `ui`, which must outlive the component. A chunk still
    // queued there when the component is destroyed is dropped.
    explicit TComm(IUiDispatcher& ui);
    // With devices of the caller's making rather than the system's.
    TComm(IUiDispatcher& ui, SerialDeviceOpener openDevice);
    ~TComm();
    TComm(const TComm&) = delete;
    TComm& operator=(const TComm&) = delete;

    // The port to open; the line's settings are platform/line_settings.h.
    std::string CommName = "COM2";
    // Published for the reader: what ends a chunk.
    static constexpr uint32_t ReadIntervalTimeout = kLoggerLine.ReadIntervalTimeout;
    static constexpr uint16_t ReadBufferSize = 2048;  // most bytes one chunk carries

    TReceiveDataEvent OnReceiveData;

    // Opens CommName; throws ECommsError with the component's text when it cannot.
    void StartComm();
    // Stops both threads, discards what is pending, releases the device. Never fails, and
    // never waits long. Chunks read before it still reach OnReceiveData afterwards.
    void StopComm();
    // Returns at once: with nothing queued, writes what the device takes without waiting,
    // and copies the rest onto the writer's queue. False when closed.
    bool WriteCommData(const uint8_t* buffer, uint16_t length);

    bool IsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The device that a port name stands for: the link $XDG_CONFIG_HOME/trelvik/ports/COMn
// (default ~/.config) if there is one, else /dev/ttyS<n-1>; a name that is a path ("/...") is
// that device. Empty for any other name.
std::string DevicePathForPort(const std::string& commName);
// Where the link for COMn lives, whether or not it exists (POSIX). Empty for a name that is
// not COMn, or with no config folder.
std::string PortLinkPath(const std::string& commName);

}  // namespace platform

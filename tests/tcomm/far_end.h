#pragma once
// The logger's end of a serial line, as each backend's test program reaches it. The serial
// contract (serial_contract_test.cpp) runs on every backend through this alone; each backend's
// program gives the lines (a pty on Linux, a pty mapped as a COM port under Wine).

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "tcomm/byte_patterns.h"

class IFarEnd {
public:
    virtual ~IFarEnd() = default;

    // The port name that leads to this line.
    virtual std::string Port() const = 0;
    virtual void Send(const Bytes& data) = 0;
    // Reads until `count` bytes have come or `limit` has passed.
    virtual Bytes Receive(size_t count, std::chrono::milliseconds limit) = 0;
    // Drops what has arrived so far.
    virtual void Discard() = 0;
    // Sends `data` while the port is closed; true once it waits in the port's input queue.
    virtual bool SendWhileClosed(const Bytes& data) = 0;
    // Sets the line up unlike the logger's, so that an opening has to set every part of it.
    virtual void SetUpTheOppositeWay() = 0;
    // Checks the line as the logger's: 38400 baud, 8N1, no flow control, raw bytes.
    virtual void ExpectTheLoggersLineSettings() = 0;
    // Pulls the cable.
    virtual void Hangup() = 0;
    // A fresh line behind the same port name.
    virtual void Renew() = 0;
};

// Line 0 or 1 of the backend's program, each on a port name of its own.
std::unique_ptr<IFarEnd> OpenFarEnd(int line);
// The descriptors the process holds, where the system counts them truly.
std::optional<size_t> OpenHandleCount();
double ProcessCpuSeconds();

#pragma once
// The line to the logger, the same on every system and fixed for the life of the program.
// Each backend applies this one table at every opening: posix/line_settings.cpp as termios
// and modem lines, win32/serial_device_win32.cpp as a DCB, modem lines and COMMTIMEOUTS.
// Besides it, every byte passes unchanged both ways: no XON/XOFF, no translation.

#include <cstdint>

namespace platform {

struct TLineSettings {
    uint32_t BaudRate;             // bits per second, both directions
    uint8_t ByteSize;              // data bits
    bool EvenParity;               // an even parity bit after the data bits, tested on receipt
    uint8_t StopBits;              // 1 or 2
    bool RtsCtsFlow;               // sending waits for CTS, and RTS says when we can take more
    bool Dtr;                      // DTR held on while the port is open
    bool Rts;                      // RTS held on while the port is open (without RtsCtsFlow)
    uint32_t ReadIntervalTimeout;  // ms: a read ends once more than this passes after a byte
};

inline constexpr TLineSettings kLoggerLine{
    .BaudRate = 38400,
    .ByteSize = 8,
    .EvenParity = false,
    .StopBits = 1,
    .RtsCtsFlow = false,
    .Dtr = false,
    .Rts = false,
    .ReadIntervalTimeout = 50,
};

}  // namespace platform

#pragma once
// The line as the logger expects it: 38400 baud both ways, 8 data bits, no parity, one stop
// bit, no flow control, and every byte passed unchanged in both directions.

#include <termios.h>

namespace platform {

// `current` with every setting of the line replaced; the rest kept as the driver had it.
termios LoggerLine(termios current);

// Whether `t`, as read back from the driver, is that line. A driver may accept a tcsetattr
// and still keep some of the old settings.
bool IsLoggerLine(const termios& t);

}  // namespace platform

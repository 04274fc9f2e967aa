#pragma once
// The logger's line (platform/line_settings.h) as termios and modem lines, with every byte
// passed unchanged in both directions.

#include <termios.h>

namespace platform {

// `current` with every setting of the line replaced; the rest kept as the driver had it.
termios LoggerLine(termios current);

// Whether `t`, as read back from the driver, is that line. A driver may accept a tcsetattr
// and still keep some of the old settings.
bool IsLoggerLine(const termios& t);

// The modem lines that the line holds off (TIOCM_DTR, TIOCM_RTS); opening a tty raises both.
int ModemLinesHeldOff();

}  // namespace platform

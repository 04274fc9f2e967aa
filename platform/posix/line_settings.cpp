/*
 * Translates kLoggerLine into termios flags at compile time, then applies and checks them.
 * LoggerLine clears whole groups of flags before it sets the wanted ones, and IsLoggerLine
 * compares settings read back from the driver with the same constants, so a change to the table
 * reaches both.
 */
#include "platform/posix/line_settings.h"

#include <sys/ioctl.h>

#include <cstdint>

#include "platform/line_settings.h"

namespace platform {

namespace {

constexpr speed_t Speed(uint32_t baudRate) {
    switch (baudRate) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

constexpr tcflag_t CharacterSize(uint8_t byteSize) {
    switch (byteSize) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

constexpr speed_t kSpeed = Speed(kLoggerLine.BaudRate);
// B0 stands for an unknown rate and stops the build here; set on a real line, it would mean hang
// up.
static_assert(kSpeed != B0, "a baud rate that Speed() does not know");
static_assert(kLoggerLine.ByteSize >= 5 && kLoggerLine.ByteSize <= 8);

// Input translation of any kind, and software flow control.
constexpr tcflag_t kInputChanges = IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                   IGNCR | ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL;
constexpr tcflag_t kLocalModes =
    ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOKE | IEXTEN | NOFLSH | TOSTOP;
constexpr tcflag_t kFraming = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

// What the table asks of the framing bits and of input.
constexpr tcflag_t kLineFraming =
    CharacterSize(kLoggerLine.ByteSize) | (kLoggerLine.EvenParity ? PARENB : 0) |
    (kLoggerLine.StopBits == 2 ? CSTOPB : 0) | (kLoggerLine.RtsCtsFlow ? CRTSCTS : 0);
// INPCK is also in kInputChanges, so LoggerLine must clear first and set this afterwards.
constexpr tcflag_t kLineInput = kLoggerLine.EvenParity ? INPCK : 0;

}  // namespace

termios LoggerLine(termios t) {
    t.c_iflag &= ~kInputChanges;
    t.c_iflag |= kLineInput;
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~kLocalModes;
    // The character size is a field of several bits: without clearing it, CS7 set over an old CS8
    // would stay CS8.
    t.c_cflag &= ~kFraming;
    t.c_cflag |= kLineFraming | CREAD | CLOCAL;
    // The reader works on a non-blocking descriptor and times the gaps itself.
    t.c_cc[VMIN] = 1;
    // With VMIN 1 and no timer, input counts as ready from the first byte.
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, kSpeed);
    ::cfsetospeed(&t, kSpeed);
    return t;
}

bool IsLoggerLine(const termios& t) {
    return ::cfgetispeed(&t) == kSpeed && ::cfgetospeed(&t) == kSpeed &&
           (t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS)) == kLineFraming &&
           (t.c_cflag & (CREAD | CLOCAL)) == (CREAD | CLOCAL) &&
           (t.c_iflag & kInputChanges) == kLineInput && (t.c_oflag & OPOST) == 0 &&
           (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0;
}

int ModemLinesHeldOff() {
    // A set bit means hold off: with both table entries false, the mask is TIOCM_DTR | TIOCM_RTS,
    // which ClaimPort clears through TIOCMBIC.
    return (kLoggerLine.Dtr ? 0 : TIOCM_DTR) | (kLoggerLine.Rts ? 0 : TIOCM_RTS);
}

}  // namespace platform

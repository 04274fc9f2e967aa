#include "platform/posix/line_settings.h"

namespace platform {

namespace {

// Input translation of any kind, and software flow control.
constexpr tcflag_t kInputChanges = IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                   IGNCR | ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL;
constexpr tcflag_t kLocalModes =
    ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOKE | IEXTEN | NOFLSH | TOSTOP;
constexpr tcflag_t kFraming = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

}  // namespace

termios LoggerLine(termios t) {
    t.c_iflag &= ~kInputChanges;
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~kLocalModes;
    t.c_cflag &= ~kFraming;
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    // The reader works on a non-blocking descriptor and times the gaps itself.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B38400);
    ::cfsetospeed(&t, B38400);
    return t;
}

bool IsLoggerLine(const termios& t) {
    return ::cfgetispeed(&t) == B38400 && ::cfgetospeed(&t) == B38400 &&
           (t.c_cflag & CSIZE) == CS8 && (t.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0 &&
           (t.c_cflag & (CREAD | CLOCAL)) == (CREAD | CLOCAL) && (t.c_iflag & kInputChanges) == 0 &&
           (t.c_oflag & OPOST) == 0 && (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0;
}

}  // namespace platform

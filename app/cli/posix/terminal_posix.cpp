#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "app/cli/terminal.h"

namespace cli {

void PrepareStandardStreams() {}

bool IsTerminal(TStream stream) {
    const int fd = stream == TStream::Input    ? STDIN_FILENO
                   : stream == TStream::Output ? STDOUT_FILENO
                                               : STDERR_FILENO;
    return ::isatty(fd) == 1;
}

int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

void DropPendingInput() {
    if (::isatty(STDIN_FILENO) == 1) {
        ::tcflush(STDIN_FILENO, TCIFLUSH);
    }
}

bool InputHungUp() {
    // A hung-up terminal reads as its end, and polls as hung up; Ctrl+D only as the end.
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

const char* ClearToEndOfLine() {
    return "\x1b[K";
}

}  // namespace cli

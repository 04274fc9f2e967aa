/*
 * Answers what the program asks about its terminal; the width is taken from standard error, where
 * the progress line is drawn, and 0 means it is unknown.
 */
#include <sys/ioctl.h>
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

const char* ClearToEndOfLine() {
    return "\x1b[K";
}

}  // namespace cli

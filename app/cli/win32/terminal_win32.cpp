#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "app/cli/terminal.h"

namespace cli {

namespace {

bool virtualTerminal = false;

HANDLE Handle(TStream stream) {
    return ::GetStdHandle(stream == TStream::Input    ? STD_INPUT_HANDLE
                          : stream == TStream::Output ? STD_OUTPUT_HANDLE
                                                      : STD_ERROR_HANDLE);
}

}  // namespace

void PrepareStandardStreams() {
    // The transcript's CR LF go out as they are, not as CR CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    DWORD mode = 0;
    const HANDLE error = Handle(TStream::Error);
    if (::GetConsoleMode(error, &mode)) {
        virtualTerminal = ::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }
}

bool IsTerminal(TStream stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(Handle(stream), &mode) != 0;
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(Handle(TStream::Error), &info)) {
        return 0;
    }
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void DropPendingInput() {
    if (IsTerminal(TStream::Input)) {
        ::FlushConsoleInputBuffer(Handle(TStream::Input));
    }
}

bool InputHungUp() {
    return false;  // a closed console ends the process through its own event
}

const char* ClearToEndOfLine() {
    // Older consoles show escape sequences as text; the line then pads with spaces.
    return virtualTerminal ? "\x1b[K" : "";
}

}  // namespace cli

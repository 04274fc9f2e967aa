#pragma once
// What the serial component asks of the tty driver, seen from inside the test program:
// open, ioctl, flock and the termios calls are interposed (line_call_interposer.cpp), recorded in
// order while a recording runs, and can be made to fail or to read back altered settings.

#include <termios.h>

#include <functional>
#include <string>
#include <vector>

namespace line_calls {

struct Call {
    int fd;
    std::string name;  // "open", "flock", "tcgetattr", "tcflush", "tcsetattr", or the ioctl's name
    int arg;           // the modem lines of TIOCMBIC/TIOCMBIS; 0 otherwise
    std::string path = {};  // what "open" was asked to open
};

// Records from here until Stop(); an earlier recording is discarded.
void Start();
std::vector<Call> Stop();

// The next call of `name` (as recorded) fails with `error` without reaching the driver.
void FailNext(const std::string& name, int error);

// Applied to what tcgetattr reads once a tcsetattr has succeeded, until Stop().
void AlterReadBack(std::function<void(termios&)> alter);

}  // namespace line_calls

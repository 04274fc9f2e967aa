// A program that holds the serial component on the device named by its argument and writes
// every chunk it receives to standard output as a 4-byte length (host order) and the bytes.
// A chunk of length 0 comes first, once the port is open. It ends when standard input ends.
// A test can stop and continue it as a whole (kill -STOP/-CONT), as the field does to the
// program; its own process could not stop itself.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/exceptions.h"
#include "platform/tcomm.h"
#include "support/queue_dispatcher.h"

namespace {

bool WriteAll(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size);
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The test has gone when its pipe is: nothing is left to do.
void Report(const uint8_t* bytes, uint32_t length) {
    if (!WriteAll(&length, sizeof length) || !WriteAll(bytes, length)) {
        std::_Exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: chunk_reporter DEVICE\n");
        return 2;
    }
    QueueDispatcher ui;
    platform::TComm comm(ui);
    comm.CommName = argv[1];
    comm.OnReceiveData = [](platform::TComm*, const uint8_t* buffer, uint16_t length) {
        Report(buffer, length);
    };
    try {
        comm.StartComm();
    } catch (const platform::ECommsError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    Report(nullptr, 0);
    bool done = false;  // the UI thread's own
    std::thread lifeline([&] {
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
        ui.Post([&] { done = true; });
    });
    ui.RunUntil([&] { return done; }, std::chrono::hours(24));
    comm.StopComm();
    lifeline.join();
    return 0;
}

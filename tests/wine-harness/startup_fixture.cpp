// A stand-in for a test program that Wine fails to start: each start is counted in a marker
// file, so a run is the same every time whatever ran before it.
//   startup_fixture die-first MARKER N: the first N starts end with status 1 before writing
//     anything; start N+1 writes one line, removes MARKER and ends with 0.
//   startup_fixture wine-says-first MARKER N: as die-first, but each failed start writes a line
//     to standard error in the words of Wine's loader.
//   startup_fixture write-then-fail MARKER: writes one line, then ends with status 1.
//   startup_fixture complain-then-fail MARKER: writes one line to standard error, then ends
//     with status 4, as trelvik-cli does when the logger does not answer.
//   startup_fixture list-late MARKER N --gtest_list_tests: the first N starts end with 0 and
//     write nothing, as a listing that Wine lost; start N+1 writes a test list.
//   startup_fixture silent MARKER: ends with 0 and writes nothing, as `cmd /c exit` does.
//   startup_fixture wait-silently MARKER: writes nothing and waits a minute to be stopped.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Adds this start to MARKER and returns how many starts it now holds, one byte each.
long count_start(const char* marker) {
    {
        std::ofstream out(marker, std::ios::binary | std::ios::app);
        out << '.';
        if (!out.flush()) {
            std::fprintf(stderr, "startup_fixture: cannot write %s\n", marker);
            std::exit(3);
        }
    }
    std::ifstream in(marker, std::ios::binary | std::ios::ate);
    return static_cast<long>(in.tellg());
}

int usage() {
    std::fprintf(stderr,
                 "usage: startup_fixture die-first|wine-says-first|list-late MARKER N, "
                 "write-then-fail|complain-then-fail|silent|wait-silently MARKER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return usage();
    }
    const std::string mode = argv[1];
    const char* marker = argv[2];
    const long dying = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
    const long start = count_start(marker);

    if (mode == "die-first" || mode == "wine-says-first" || mode == "list-late") {
        if (start <= dying) {
            if (mode == "wine-says-first") {
                std::fprintf(stderr, "wine: could not load kernel32.dll, status c0000135\n");
            }
            return mode == "list-late" ? 0 : 1;
        }
        std::remove(marker);
        if (start != dying + 1) {
            // A marker left by a run that was cut short: this start proves nothing.
            std::printf("startup_fixture: start %ld, expected %ld\n", start, dying + 1);
            return 4;
        }
        if (mode == "list-late") {
            std::printf("Fixture.\n  ListedOnStart%ld\n", start);
        } else {
            std::printf("startup_fixture: ran on start %ld\n", start);
        }
        return 0;
    }
    if (mode == "write-then-fail") {
        std::printf("startup_fixture: a line, then a failure\n");
        std::fflush(stdout);
        return 1;
    }
    if (mode == "complain-then-fail") {
        std::fprintf(stderr, "startup_fixture: a complaint, then a failure\n");
        return 4;
    }
    if (mode == "silent") {
        return 0;
    }
    if (mode == "wait-silently") {
        std::this_thread::sleep_for(std::chrono::minutes(1));
        return 0;
    }
    return usage();
}

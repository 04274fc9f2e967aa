// Not a test: how long the transcript takes to show one more block as it fills up. Each
// block is 25 lines of 80 bytes, as a download adds them, shown in one go.
// Run by hand: wine transcript_append_bench.exe [STEP_KB [TOTAL_KB]] (default 1024, 10240)

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/win32/form1.h"
#include "support/scripted_dialogs.h"
#include "support/win32_pump.h"

namespace {

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t step = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024) << 10;
    const size_t total = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10240) << 10;
    TForm1 form(std::make_unique<ScriptedDialogs>());
    form.Show(SW_SHOWNORMAL);
    const std::string line = std::string(78, 'r') + "|";
    constexpr int kLinesPerBlock = 25;
    LARGE_INTEGER start, stepStart, now;
    QueryPerformanceCounter(&start);
    stepStart = start;
    int blocks = 0;
    for (size_t next = step; next <= total;) {
        for (int i = 0; i < kLinesPerBlock; ++i) {
            form.Memo1Add(line);
        }
        Pump(form);
        ++blocks;
        if (form.Transcript().Text().size() >= next) {
            QueryPerformanceCounter(&now);
            std::printf("%6zu KB: %8.2f ms a block over the last %zu KB\n", next >> 10,
                        1000 * Seconds(stepStart, now) / blocks, step >> 10);
            std::fflush(stdout);
            stepStart = now;
            blocks = 0;
            next += step;
        }
    }
    QueryPerformanceCounter(&now);
    std::printf("total %.1f s, the view shows %d characters\n", Seconds(start, now),
                GetWindowTextLengthW(form.Control(form1_design::Memo1)));
    return 0;
}

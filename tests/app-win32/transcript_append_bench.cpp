// Not a test: how long the transcript takes to show one more block as it fills up. Each
// block is 25 lines of 80 bytes, as a download adds them, shown in one go and painted.
// Run by hand: wine transcript_append_bench.exe [STEP_KB [TOTAL_KB]] (default 1024, 51200)

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/form1.h"
#include "support/scripted_dialogs.h"
#include "support/win32_pump.h"

namespace {

// The counter's ticks mean nothing without its frequency: at 10,000,000 ticks a second, a
// difference of 25,000 is 2.5 ms.
double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Takes a copy, since sorting would reorder the caller's list. An even count gives the upper of
// the middle two: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments are in KB and the shift makes them bytes: 1024 becomes 1,048,576.
    const size_t step = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024) << 10;
    const size_t total = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 51200) << 10;
    TForm1 form(std::make_unique<ScriptedDialogs>());
    form.Show(SW_SHOWNORMAL);
    const HWND view = form.Control(form1_design::Memo1);
    const std::string line = std::string(78, 'r') + "|";
    constexpr int kLinesPerBlock = 25;
    std::vector<double> times;
    LARGE_INTEGER before, after;
    std::printf("block of 2,000 bytes incl. repaint, median (target <= 3 ms):\n");
    // The mark moves only once the text has reached it, so one pass adds one block and many passes
    // lead to each printed row.
    for (size_t next = step; next <= total;) {
        QueryPerformanceCounter(&before);
        for (int i = 0; i < kLinesPerBlock; ++i) {
            form.Memo1Add(line);
        }
        Pump(form);
        // Paints what is still invalid at once, so that the repaint falls inside the measured
        // time.
        UpdateWindow(view);
        QueryPerformanceCounter(&after);
        times.push_back(Milliseconds(before, after));
        if (form.Transcript().Text().size() >= next) {
            std::printf("%6zu KB: %8.3f ms\n", next >> 10, Median(times));
            std::fflush(stdout);
            // Each row then covers only the blocks since the previous mark, not the faster or
            // slower ones before it.
            times.clear();
            next += step;
        }
    }
    std::vector<double> lengthTimes;
    LRESULT length = 0;
    // An odd count, so the median is a real middle value, the sixth of 11.
    for (int i = 0; i < 11; ++i) {
        QueryPerformanceCounter(&before);
        length = SendMessageW(view, WM_GETTEXTLENGTH, 0, 0);
        QueryPerformanceCounter(&after);
        lengthTimes.push_back(Milliseconds(before, after));
    }
    std::printf("WM_GETTEXTLENGTH at %zu KB: %.4f ms median (target <= 1 ms), %lld characters\n",
                form.Transcript().Text().size() >> 10, Median(lengthTimes),
                static_cast<long long>(length));
    PROCESS_MEMORY_COUNTERS memory{};
    // The structure's size must be set before the call.
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
        // The peak is that of the whole process, so the ratio also carries the program's fixed
        // cost, which weighs more when the total is small.
        std::printf("peak private bytes %.1f MB, %.2f bytes per transcript byte (target <= 2)\n",
                    double(memory.PeakPagefileUsage) / (1 << 20),
                    double(memory.PeakPagefileUsage) / double(form.Transcript().Text().size()));
    }
    // The targets are only printed, never compared, so a slow run also ends with 0.
    return 0;
}

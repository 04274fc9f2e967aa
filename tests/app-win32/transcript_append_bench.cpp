// Not a test: how long the transcript's EDIT takes to take one more block as it fills up to
// 10 MB. Each block is 25 lines of 80 bytes, as a download adds them, shown in one go.
// Run by hand: wine transcript_append_bench.exe

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/win32/form1.h"
#include "support/scripted_dialogs.h"
#include "support/win32_pump.h"

int main() {
    TForm1 form(std::make_unique<ScriptedDialogs>());
    form.Show(SW_SHOWNORMAL);
    const std::string line = std::string(78, 'r') + "|";
    constexpr int kLinesPerBlock = 25;
    constexpr size_t kMegabyte = 1 << 20;
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    LARGE_INTEGER megabyteStart = start;
    int blocks = 0;
    for (size_t megabytes = 1; megabytes <= 10;) {
        for (int i = 0; i < kLinesPerBlock; ++i) {
            form.Memo1Add(line);
        }
        Pump(form);
        ++blocks;
        if (form.Memo1Text().size() >= megabytes * kMegabyte) {
            QueryPerformanceCounter(&now);
            const double ms = 1000.0 * (now.QuadPart - megabyteStart.QuadPart) / frequency.QuadPart;
            std::printf("%2zu MB: %6.2f ms a block over the last MB (%d blocks)\n", megabytes,
                        ms / blocks, blocks);
            std::fflush(stdout);
            megabyteStart = now;
            blocks = 0;
            ++megabytes;
        }
    }
    QueryPerformanceCounter(&now);
    std::printf("total %.1f s, EDIT holds %d characters\n",
                double(now.QuadPart - start.QuadPart) / frequency.QuadPart,
                GetWindowTextLengthW(form.Control(form1_design::Memo1)));
    return 0;
}

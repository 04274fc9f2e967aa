// One side of the Windows download benchmark, run under Wine by win32-bench.sh, which starts
// the simulated logger on the port and reads its log afterwards:
//   trelvik_win32_bench window COMn [--no-display]   the real window, "Display" ticked
//   trelvik_win32_bench client COMn                  the minimal overlapped client
//   trelvik_win32_bench handoffs                     the hand-offs and the handler's calls alone
// A download prints "ended 1" or "ended 0 <why>", its CPU time and its per-block times in
// microseconds of the performance counter, one event a line.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "handler_calls.h"
#include "handoff_costs.h"
#include "overlapped_client.h"
#include "ui_thread_spans.h"
#include "window_download.h"

namespace {

constexpr int kTimeoutMs = 600'000;

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

void PrintEnd(bool ended, const std::string& why, double cpuMs) {
    std::printf("ended %d %s\ncpu_ms %.1f\n", ended ? 1 : 0, why.c_str(), cpuMs);
}

int Window(const std::string& port, bool display) {
    const WindowDownload run = DownloadWithTheWindow(port, display, kTimeoutMs);
    PrintEnd(run.ended, run.why, run.cpuMs);
    for (size_t i = 0; i < run.handlerStartUs.size(); ++i) {
        std::printf("handler %lld %lld\n", static_cast<long long>(run.handlerStartUs[i]),
                    static_cast<long long>(run.handlerEndUs[i]));
    }
    for (size_t i = 0; i < run.componentUs.size(); ++i) {
        const auto& us = run.componentUs[i];
        std::printf("component %lld %lld %lld %lld\n", static_cast<long long>(us[0]),
                    static_cast<long long>(us[1]), static_cast<long long>(us[2]),
                    static_cast<long long>(us[3]));
    }
    for (const UiSpan& span : Spans()) {
        std::printf("span %lld %lld %s %u\n", static_cast<long long>(span.startUs),
                    static_cast<long long>(span.endUs), span.window, span.message);
    }
    return run.ended ? 0 : 1;
}

int Client(const std::string& port) {
    const ClientDownload run = DownloadWithTheClient(port, kTimeoutMs);
    PrintEnd(run.ended, run.why, run.cpuMs);
    for (size_t i = 0; i < run.writeEndUs.size(); ++i) {
        std::printf("write %lld %lld\n", static_cast<long long>(run.writeStartUs[i]),
                    static_cast<long long>(run.writeEndUs[i]));
    }
    std::printf("writes_at_once %zu %zu\n", run.writesAtOnce, run.writeEndUs.size());
    for (int64_t t : run.readEndUs) {
        std::printf("read_end %lld\n", static_cast<long long>(t));
    }
    return run.ended ? 0 : 1;
}

int Handoffs() {
    const auto print = [](const char* what, const std::vector<double>& us) {
        std::printf("handoff %s %.0f %.0f\n", what, Percentile(us, 0.5), Percentile(us, 0.99));
    };
    print("posted-message", PostedMessageWakeUs(300));
    print("condition-variable", ConditionWakeUs(300));
    for (const auto& [name, us] : HandlerCallCosts(300)) {
        std::printf("call %.0f %.0f %s\n", Percentile(us, 0.5), Percentile(us, 0.99), name.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window" && argc > 2) {
        return Window(argv[2], !(argc > 3 && std::string(argv[3]) == "--no-display"));
    }
    if (mode == "client" && argc > 2) {
        return Client(argv[2]);
    }
    if (mode == "handoffs") {
        return Handoffs();
    }
    std::fprintf(stderr,
                 "usage: trelvik_win32_bench window|client COMn [--no-display]\n"
                 "       trelvik_win32_bench handoffs\n");
    return 2;
}

// How close a download comes to the limit of the line, and what the program itself costs.
//
// Run: build/bench/trelvik_bench   (needs Xvfb and xdotool for the start-up figure)
//      build/bench/trelvik_bench --terminal-shell   (only trelvik-cli and the minimal client)
//      build/bench/trelvik_bench --track-window   (only the Track window's figures)
//      build/bench/trelvik_bench --reply-path
//      [fitting|wide|wide-screen-reader|long|long-screen-reader]...
//          (only the host's own cost per record shape; all five when none is named)
// Every figure is printed in one table at the end. A missed target is marked FAIL, and so is
// a figure that could not be measured; either makes the exit status 1.

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/form1.h"
#include "app/qt/memo.h"
#include "app/qt/track_controls.h"
#include "app/qt/track_view.h"
#include "app/qt/track_window.h"
#include "platform/reply_timeline.h"
#include "platform/tcomm.h"
#include "record_shapes.h"
#include "reply_path_steps.h"
#include "screen_reader_session.h"
#include "support/cpu_time.h"
#include "support/pty_peer.h"
#include "support/scripted_dialogs.h"
#include "support/sim_process.h"
#include "support/wait.h"
#include "terminal_shell_cost.h"

namespace {

// The gap that ends each received chunk, as the serial component waits it.
constexpr double kReadIntervalMs = platform::TComm::ReadIntervalTimeout;
constexpr double kBitsPerByte = 10.0;
constexpr double kBaud = 38400.0;

std::string Fixed(double value, int digits, const char* unit = "") {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", digits, value, unit);
    return text;
}

// What a figure must stay within; a figure without a target is only shown.
struct Target {
    enum Kind { kNone, kAtMost, kBelow, kAtLeast } kind = kNone;
    double bound = 0;
    const char* unit = "";

    bool MetBy(double value) const {
        switch (kind) {
            case kAtMost:
                return value <= bound;
            case kBelow:
                return value < bound;
            case kAtLeast:
                return value >= bound;
            case kNone:
                break;
        }
        return true;
    }
    std::string Text() const {
        static const char* const kOperators[] = {"", "<= ", "< ", ">= "};
        if (kind == kNone) {
            return "";
        }
        char text[64];
        std::snprintf(text, sizeof text, "%s%g%s", kOperators[kind], bound, unit);
        return text;
    }
};

Target AtMost(double bound, const char* unit) {
    return {Target::kAtMost, bound, unit};
}
Target Below(double bound, const char* unit) {
    return {Target::kBelow, bound, unit};
}
Target AtLeast(double bound) {
    return {Target::kAtLeast, bound, ""};
}

struct Row {
    std::string figure, value, target;
};
std::vector<Row> table;
int failures = 0;

void AddRow(const std::string& figure, const std::string& value, const std::string& target) {
    table.push_back({figure, value, target});
    std::fprintf(stderr, "  %-58s %s\n", figure.c_str(), value.c_str());
}

// A measured figure, marked FAIL when it misses its target.
void Report(const std::string& figure, double value, int digits, const char* unit,
            const Target& target = {}) {
    const bool met = target.MetBy(value);
    failures += met ? 0 : 1;
    AddRow(figure, Fixed(value, digits, unit) + (met ? "" : " FAIL"), target.Text());
}

void Report(const std::string& figure, const std::string& value) {
    AddRow(figure, value, "");
}

// A figure that could not be taken counts as a miss.
void NotMeasured(const std::string& figure, const std::string& why, const Target& target = {}) {
    ++failures;
    AddRow(figure, "FAIL: not measured, " + why, target.Text());
}

// How often a wait outside a download looks at the window.
constexpr int kRestingCheckMs = 100;

// The exchange tells the benchmark when a download is over. A check every few milliseconds woke
// the window's thread twenty times a block, and one every 100 ms still twice a second, each
// counted as the window's own cost: the wait sleeps until told.
class TToldWhenOver : public com::IExchangeEvents {
public:
    explicit TToldWhenOver(QEventLoop& loop) : loop_(loop) {}
    void DownloadEnded(com::TDownloadEnd) override { Over(); }
    void NoAnswer() override { Over(); }
    bool told = false;

private:
    void Over() {
        told = true;
        loop_.quit();
    }
    QEventLoop& loop_;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(std::strlen(key)));
        }
    }
    return 0;
}

// One window with the real serial component, the simulator as COM1.
class Bench {
public:
    Bench() {
        auto owned = std::make_unique<ScriptedDialogs>();
        form = std::make_unique<TForm1>(std::move(owned));
        form->show();
        // Times the program's own handling of each chunk, from event to return.
        auto original = form->Core().Comm1.OnReceiveData;
        form->Core().Comm1.OnReceiveData = [this, original](platform::TComm* s, const uint8_t* b,
                                                            uint16_t n) {
            QElapsedTimer t;
            t.start();
            original(s, b, n);
            handlerMs.push_back(t.nsecsElapsed() / 1e6);
        };
    }
    bool Connect(std::vector<std::string> args) {
        log = dir / ("exchange-" + std::to_string(++connections) + ".log");
        args.insert(args.end(), {"--log", log});
        sim = std::make_unique<SimProcess>(ports.Folder() + "/COM1", args);
        if (!sim->Ready()) {
            return false;
        }
        form->BitBtn1->click();
        return form->BitBtn1->text() == "Close";
    }
    void Disconnect() {
        if (form->BitBtn1->text() == "Close") {
            form->BitBtn1->click();
        }
        sim.reset();
    }
    // Presses Start and waits until the exchange is over; the elapsed seconds when it ended
    // with the end line, otherwise nothing and `why` says what happened.
    std::optional<double> Download(int timeoutMs, std::string& why) {
        handlerMs.clear();
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        TToldWhenOver over(loop);
        com::TExchange& exchange = form->Core().Exchange();
        exchange.SetEvents(&over);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        form->BitBtn4->click();
        if (!over.told) {
            loop.exec();
        }
        exchange.SetEvents(nullptr);
        if (!over.told) {
            why = "the download did not end within " + std::to_string(timeoutMs / 1000) + " s";
            return std::nullopt;
        }
        if (form->BitBtn4->text() != "Start") {
            // "Stop" stays after a time-out: a reply was split by a pause or lost.
            why = "the download timed out after " + std::to_string(handlerMs.size()) + " chunks";
            return std::nullopt;
        }
        return t.nsecsElapsed() / 1e9;
    }
    // The simulator's view: from the last byte of a reply to the first byte of the next request.
    std::vector<double> TurnaroundMs() const {
        std::vector<double> ms;
        const auto frames = ReadExchangeLog(log);
        for (size_t i = 1; i < frames.size(); ++i) {
            if (frames[i].who == "HOST" && frames[i - 1].who == "SIM") {
                ms.push_back((frames[i].firstUs - frames[i - 1].lastUs) / 1000.0);
            }
        }
        return ms;
    }
    // Bytes that crossed the line in either direction, and the number of exchanges.
    std::pair<size_t, size_t> LineBytes() const {
        size_t bytes = 0, exchanges = 0;
        for (const auto& f : ReadExchangeLog(log)) {
            bytes += (f.hex.size() + 1) / 3;
            if (f.who == "HOST") {
                ++exchanges;
            }
        }
        return {bytes, exchanges};
    }

    TempDir dir;
    PortsFolder ports;
    int connections = 0;
    std::string log;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<SimProcess> sim;
    std::vector<double> handlerMs;
    // With a screen reader listening: its file of characters inserted so far.
    std::string listenerTotal;
};

void Efficiency(Bench& bench) {
    std::fprintf(stderr, "Download at 38400 baud, 200 blocks of about 2 KB\n");
    // 36 generated records of about 55 bytes fill a 2000-byte block.
    const Target target = AtLeast(0.98);
    if (!bench.Connect({"--generate", "7150", "--records-shape", "csv", "--block-bytes", "2000"})) {
        NotMeasured("efficiency", "the simulator or the port did not open", target);
        bench.Disconnect();
        return;
    }
    std::string why;
    const std::optional<double> seconds = bench.Download(300000, why);
    if (!seconds) {
        NotMeasured("efficiency", why, target);
        bench.Disconnect();
        return;
    }
    const auto [bytes, exchanges] = bench.LineBytes();
    const double limit = bytes * kBitsPerByte / kBaud + exchanges * kReadIntervalMs / 1000.0;
    Report("blocks downloaded", std::to_string(exchanges - 2));
    Report("design limit (bytes x 10 / 38400 + " + Fixed(kReadIntervalMs, 0) + " ms per exchange)",
           limit, 2, " s");
    Report("measured", *seconds, 2, " s");
    Report("efficiency", limit / *seconds, 3, "", target);
    const auto turn = bench.TurnaroundMs();
    Report("turnaround at 38400 baud, median (incl. read interval)", Percentile(turn, 0.5), 2,
           " ms");
    bench.Disconnect();
}

// The window's median own turnaround, once measured; the terminal shell is held to it.
std::optional<double> windowMedianMs;

// The minimal client's own turnaround, median and p99, once measured: the window's own cost
// per block is held to it.
struct TMinimalClient {
    double medianMs = 0;
    double p99Ms = 0;
};
std::optional<TMinimalClient> minimalClient;
// How far the window's own turnaround may lie above the minimal client's.
constexpr double kMedianOverMinimalMs = 0.2;
constexpr double kP99OverMinimalMs = 1.0;
// The window's CPU time per block with "Display" ticked.
constexpr double kCpuPerBlockMs = 1.0;

// The reply path's medians, one row per download, printed after the table.
struct TimelineRow {
    std::string download;
    std::array<double, TReplyPathSteps::kSteps> medianUs{};
};
std::vector<TimelineRow> timelineTable;

// The screen reader has been told of every character the transcript holds.
bool ListenerCaughtUp(Bench& bench, int timeoutMs) {
    const auto caughtUp = [&] {
        const std::string total = ReadFile(bench.listenerTotal);
        return !total.empty() && std::stoull(total) == bench.form->Memo1->Transcript().Length();
    };
    return WaitFor(caughtUp, timeoutMs);
}

// The host's own turnaround and CPU time per block for one record shape, with the reply
// path's timeline.
void HostCost(Bench& bench, TRecordShape shape, const char* where) {
    std::string at = " (";
    if (shape != TRecordShape::Fitting) {
        at += std::string(ShapeOptions(shape).label) + ", ";
    }
    if (!bench.listenerTotal.empty()) {
        at += "screen reader listening, ";
    }
    at += std::string(where) + ")";
    const Target median = AtMost(1, " ms"), p99 = AtMost(5, " ms");
    const auto fail = [&](const std::string& why) {
        NotMeasured("host's own turnaround, median" + at, why, median);
        NotMeasured("host's own turnaround, p99" + at, why, p99);
        bench.Disconnect();
    };
    if (!bench.listenerTotal.empty() && !ListenerCaughtUp(bench, 300000)) {
        return fail("the screen reader was not told of the transcript within 300 s");
    }
    std::vector<std::string> args = ShapeSimArgs(shape, bench.dir / "records.txt");
    args.push_back("--full-speed");
    if (!bench.Connect(args)) {
        return fail("the simulator or the port did not open");
    }
    platform::TReplyTimeline timeline(4096);
    platform::RecordReplyTimeline(&timeline);
    const double cpu0 = ProcessCpuSeconds();
    std::string why;
    const bool ended = bench.Download(120000, why).has_value();
    const double cpuMs = (ProcessCpuSeconds() - cpu0) * 1000;
    platform::RecordReplyTimeline(nullptr);
    if (!ended) {
        return fail(why);
    }
    std::vector<double> own;
    for (double t : bench.TurnaroundMs()) {
        own.push_back(t - kReadIntervalMs);
    }
    if (own.empty()) {
        return fail("the simulator logged no exchange");
    }
    const size_t blocks = bench.LineBytes().second - 2;
    if (shape == TRecordShape::Fitting) {
        Report("read interval, subtracted below", kReadIntervalMs, 0, " ms");
    }
    Report("host's own turnaround, median" + at, Percentile(own, 0.5), 2, " ms", median);
    if (!windowMedianMs && shape == TRecordShape::Fitting) {
        windowMedianMs = Percentile(own, 0.5);
    }
    Report("host's own turnaround, p99" + at, Percentile(own, 0.99), 2, " ms", p99);
    if (minimalClient) {
        const double medianBound = minimalClient->medianMs + kMedianOverMinimalMs;
        const double p99Bound = minimalClient->p99Ms + kP99OverMinimalMs;
        Report("host's own turnaround, median, against the minimal client" + at,
               Percentile(own, 0.5), 2, " ms", AtMost(medianBound, " ms (minimal + 0.2)"));
        Report("host's own turnaround, p99, against the minimal client" + at, Percentile(own, 0.99),
               2, " ms", AtMost(p99Bound, " ms (minimal + 1)"));
    } else {
        NotMeasured("host's own turnaround against the minimal client" + at,
                    "the minimal client's download did not end");
    }
    Report("handler time per chunk, median" + at, Percentile(bench.handlerMs, 0.5), 3, " ms");
    Report("handler time per chunk, p99" + at, Percentile(bench.handlerMs, 0.99), 3, " ms");
    Report("CPU time per block" + at, blocks > 0 ? cpuMs / blocks : 0, 3, " ms",
           AtMost(kCpuPerBlockMs, " ms"));
    if (shape != TRecordShape::Fitting) {
        const TTranscript& t = bench.form->Memo1->Transcript();
        t.MeasureRows();  // the lines out of view wait for the window to be idle
        Report("screen rows per transcript line" + at,
               static_cast<double>(t.RowCount()) / std::max<size_t>(1, t.Text().LineCount()), 2,
               "");
    }
    if (!bench.listenerTotal.empty() && !ListenerCaughtUp(bench, 60000)) {
        NotMeasured("screen reader told of the download" + at, "not within 60 s");
    }
    const TReplyPathSteps steps = ReplyPathSteps(timeline, bench.log, kReadIntervalMs);
    TimelineRow row{at.substr(2, at.size() - 3), {}};
    for (size_t i = 0; i < TReplyPathSteps::kSteps; ++i) {
        row.medianUs[i] = Percentile(steps.us[i], 0.5);
    }
    timelineTable.push_back(row);
    bench.Disconnect();
}

// Grows the transcript the way a download does: one block of record text at a time.
void GrowTranscript(Bench& bench, size_t bytes, TRecordShape shape = TRecordShape::Fitting) {
    const std::string block = ShapeBlockText(shape);
    while (bench.form->Memo1->Text().size() < bytes) {
        bench.form->Memo1Add(block);
        if (bench.form->Memo1->Text().size() % (1 << 20) < block.size()) {
            QCoreApplication::processEvents();
        }
    }
    // A download of 20,000 blocks leaves a window whose rows were measured along the way, at
    // idle between blocks: the next download does not start while this window still catches up.
    const TTranscript& t = bench.form->Memo1->Transcript();
    WaitFor([&] { return t.RowsMeasured(); }, 120000, kRestingCheckMs);
    Pump(200);
}

// From block 1, then with the transcript that 20,000 blocks of 2 KB leave behind.
void ShapeCost(Bench& bench, TRecordShape shape) {
    std::fprintf(stderr, "Host's own cost at full speed, %s%s\n", ShapeOptions(shape).label,
                 bench.listenerTotal.empty() ? "" : ", screen reader listening");
    HostCost(bench, shape, "from block 1");
    GrowTranscript(bench, 40u << 20, shape);
    HostCost(bench, shape, "near block 20,000");
}

// A shape again, with a screen reader listening, in a child of the benchmark's own.
void ScreenReaderCost(TRecordShape shape) {
    std::fprintf(stderr, "Host's own cost at full speed, %s, screen reader listening\n",
                 ShapeOptions(shape).label);
    const std::string figure = std::string("host's own turnaround (") + ShapeOptions(shape).label +
                               ", screen reader listening)";
    if (std::system("command -v dbus-run-session >/dev/null && command -v Xvfb >/dev/null && "
                    "/usr/bin/python3 -c 'import pyatspi' 2>/dev/null") != 0) {
        NotMeasured(figure, "needs Xvfb, dbus-run-session and python3-pyatspi");
        return;
    }
    TempDir dir;
    const std::string rows = dir / "rows.tsv", log = dir / "child.log";
    const std::string minimal = minimalClient ? std::to_string(minimalClient->medianMs) + " " +
                                                    std::to_string(minimalClient->p99Ms)
                                              : std::string();
    if (!RunScreenReaderChild(rows, dir / "listener-total", ShapeOptions(shape).name, minimal, log,
                              dir) ||
        ReadFile(rows).empty()) {
        NotMeasured(figure, "the child run gave no figures (" + ReadFile(log) + ")");
        return;
    }
    std::istringstream lines(ReadFile(rows));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if ((fields.size() == 3 || fields.size() == 4) && fields[0] == "ROW") {
            failures += fields[2].find("FAIL") != std::string::npos ? 1 : 0;
            AddRow(fields[1], fields[2], fields.size() == 4 ? fields[3] : "");
        } else if (fields.size() == 2 + TReplyPathSteps::kSteps && fields[0] == "TIMELINE") {
            TimelineRow row{fields[1], {}};
            for (size_t i = 0; i < TReplyPathSteps::kSteps; ++i) {
                row.medianUs[i] = std::stod(fields[2 + i]);
            }
            timelineTable.push_back(row);
        }
    }
}

// The child of ScreenReaderCost: the application runs in the session it was given.
int ScreenReaderChild(const std::string& rowsFile, const std::string& listenerTotal,
                      TRecordShape shape) {
    {
        Bench bench;
        bench.listenerTotal = listenerTotal;
        ShapeCost(bench, shape);
    }
    std::ofstream out(rowsFile);
    for (const Row& row : table) {
        out << "ROW\t" << row.figure << '\t' << row.value << '\t' << row.target << '\n';
    }
    for (const TimelineRow& row : timelineTable) {
        out << "TIMELINE\t" << row.download;
        for (double us : row.medianUs) {
            out << '\t' << us;
        }
        out << '\n';
    }
    return failures > 0 ? 1 : 0;
}

// The host's own cost for each record shape named, each in a window of its own.
void ReplyPath(const std::vector<std::string>& shapes) {
    for (const std::string& name : shapes) {
        bool known = false;
        for (TRecordShape shape :
             {TRecordShape::Fitting, TRecordShape::Wide, TRecordShape::LongLine}) {
            if (name == ShapeOptions(shape).name) {
                known = true;
                Bench bench;
                ShapeCost(bench, shape);
            } else if (shape != TRecordShape::Fitting &&
                       name == std::string(ShapeOptions(shape).name) + "-screen-reader") {
                known = true;
                ScreenReaderCost(shape);
            }
        }
        if (!known) {
            NotMeasured("record shape " + name,
                        "not one of fitting, wide, wide-screen-reader, long, long-screen-reader");
        }
    }
}

void Memory(Bench& bench) {
    std::fprintf(stderr, "Peak resident memory\n");
    for (size_t mb : {10, 50}) {
        GrowTranscript(bench, mb << 20);
        const double peak = StatusKb("VmHWM:") / 1024.0;
        const double bound = 80 + 3.0 * mb;
        Report("peak RSS after a " + std::to_string(mb) + " MB transcript", peak, 0, " MB",
               AtMost(bound, " MB"));
    }
}

void IdleCpu(Bench& bench) {
    std::fprintf(stderr, "Idle CPU\n");
    auto measure = [&] {
        const double cpu0 = ProcessCpuSeconds();
        QElapsedTimer t;
        t.start();
        QEventLoop idle;  // sleeps between events, as the program's own loop does
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
        return 100.0 * (ProcessCpuSeconds() - cpu0) / (t.nsecsElapsed() / 1e9);
    };
    const Target target = Below(1, " %");
    if (!bench.Connect({"--generate", "10", "--full-speed"})) {
        NotMeasured("idle CPU, port open", "the simulator or the port did not open", target);
        NotMeasured("idle CPU, after a hang-up", "the simulator or the port did not open", target);
        bench.Disconnect();
        return;
    }
    Report("idle CPU, port open", measure(), 2, " %", target);
    bench.sim->Stop();  // the far end goes away, as an unplugged adapter
    Pump(200);
    Report("idle CPU, after a hang-up", measure(), 2, " %", target);
    bench.Disconnect();
}

// The log both clients fetch: the simulator's own records, 2,000-byte blocks, at full speed.
const std::vector<std::string> kClientLog = {"--generate",    "7150", "--records-shape", "csv",
                                             "--block-bytes", "2000", "--full-speed"};

// Runs `download` (device, log path) against a simulator of its own.
template <typename Download>
std::optional<ShellCost> OnSimulator(const TempDir& dir, const std::string& name,
                                     Download download) {
    PortsFolder ports;
    const std::string logPath = dir / (name + ".log");
    std::vector<std::string> args = kClientLog;
    args.insert(args.end(), {"--log", logPath});
    SimProcess sim(ports.Folder() + "/COM1", args);
    if (!sim.Ready()) {
        return std::nullopt;
    }
    return download(sim.SlavePath(), logPath);
}

// A minimal client (one blocking thread) downloading at full speed, once: what the window's
// and the terminal shell's own turnaround are held to.
void MinimalClient() {
    if (minimalClient) {
        return;
    }
    std::fprintf(stderr, "Minimal client's own cost at full speed\n");
    TempDir dir;
    const auto minimal =
        OnSimulator(dir, "minimal", [](const std::string& device, const std::string& path) {
            return MinimalClientDownload(device, path, static_cast<int>(kReadIntervalMs));
        });
    if (!minimal) {
        NotMeasured("minimal client's own turnaround, median", "its download did not end");
        return;
    }
    minimalClient = {Percentile(minimal->ownMs, 0.5), Percentile(minimal->ownMs, 0.99)};
    Report("minimal client's own turnaround, median", minimalClient->medianMs, 2, " ms");
    Report("minimal client's own turnaround, p99", minimalClient->p99Ms, 2, " ms");
    Report("minimal client's CPU time per block", minimal->cpuMsPerBlock, 3, " ms");
}

// trelvik-cli downloading the minimal client's log at full speed.
void TerminalShell() {
    MinimalClient();
    std::fprintf(stderr, "Terminal shell's own cost at full speed\n");
    TempDir dir;
    const auto shell = OnSimulator(dir, "cli", [](const std::string&, const std::string& path) {
        return TerminalShellDownload(TRELVIK_CLI_PATH, path, kReadIntervalMs);
    });
    if (!shell) {
        NotMeasured("terminal shell's own turnaround, median",
                    "trelvik-cli did not end with the end line");
        return;
    }
    const double median = Percentile(shell->ownMs, 0.5);
    if (windowMedianMs) {
        Report("terminal shell's own turnaround, median, against the window's", median, 2, " ms",
               AtMost(*windowMedianMs, " ms (window)"));
    }
    if (minimalClient) {
        const double bound = minimalClient->medianMs + 0.3;
        Report("terminal shell's own turnaround, median, against the minimal client", median, 2,
               " ms", AtMost(bound, " ms (minimal + 0.3)"));
    }
    Report("terminal shell's own turnaround, p99", Percentile(shell->ownMs, 0.99), 2, " ms");
    Report("terminal shell's CPU time per block", shell->cpuMsPerBlock, 3, " ms");
    Report("terminal shell's blocks downloaded", std::to_string(shell->blocks));
}

void StartupTime() {
    std::fprintf(stderr, "Time until the window is shown\n");
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) {
        NotMeasured("time until the window is shown", "needs Xvfb and xdotool", AtMost(0.5, " s"));
        return;
    }
    TempDir dir;
    const std::string displayFile = dir / "display";
    const std::string start = "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" +
                              displayFile + " 2>/dev/null & echo $! > " + dir / "xvfb.pid";
    std::system(start.c_str());
    if (!WaitFor([&] { return !ReadFile(displayFile).empty(); }, 5000)) {
        NotMeasured("time until the window is shown", "Xvfb did not start", AtMost(0.5, " s"));
        return;
    }
    const std::string display =
        ":" + ReadFile(displayFile).substr(0, ReadFile(displayFile).find('\n'));
    std::vector<double> seconds;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        const std::string launch = "env -u QT_QPA_PLATFORM DISPLAY=" + display +
                                   " XDG_RUNTIME_DIR=" + dir.Path().string() +
                                   " " TRELVIK_APP_PATH " >/dev/null 2>&1 & echo $! > " +
                                   dir / "app.pid";
        std::system(launch.c_str());
        const std::string probe =
            "DISPLAY=" + display +
            " xdotool search --onlyvisible --name '^Trelvik V1.02$' >/dev/null 2>&1";
        bool shown = false;
        while (!(shown = std::system(probe.c_str()) == 0) && t.elapsed() < 10000) {
            usleep(2000);
        }
        if (shown) {
            seconds.push_back(t.nsecsElapsed() / 1e9);
        }
        std::system(("kill $(cat " + dir / "app.pid" + ") 2>/dev/null; sleep 0.3").c_str());
    }
    std::system(("kill $(cat " + dir / "xvfb.pid" + ") 2>/dev/null").c_str());
    const Target target = AtMost(0.5, " s");
    if (seconds.size() < 5) {
        NotMeasured("time until the window is shown, median of 5",
                    "the window did not appear within 10 s in every run", target);
        return;
    }
    Report("time until the window is shown, median of 5", Percentile(seconds, 0.5), 3, " s",
           target);
}

// A block of the demo's shape: 13 fixes, a GGA and an RMC each, about 2000 record bytes,
// walking on from fix `first`.
std::string TrackBlock(int first) {
    std::string text;
    for (int i = first; i < first + 13; ++i) {
        const auto sentence = [&](const std::string& body) {
            unsigned sum = 0;
            for (const char c : body) {
                sum ^= static_cast<unsigned char>(c);
            }
            char tail[8];
            std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
            text += "$" + body + tail;
        };
        char time[16], lat[16], lon[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d", i / 3600 % 24, i / 60 % 60, i % 60);
        // A wandering walk: the frame grows now and then, as a real track's does.
        const double north = i * 2e-4 + 0.02 * std::sin(i / 5000.0);
        const double east = i * 3e-4 + 0.03 * std::cos(i / 7000.0);
        std::snprintf(lat, sizeof lat, "47%07.4f", north);
        std::snprintf(lon, sizeof lon, "008%07.4f", east);
        sentence(std::string("GPGGA,") + time + "," + lat + ",N," + lon +
                 ",E,1,08,1.0,412.0,M,48.0,M,,");
        sentence(std::string("GPRMC,") + time + ",A," + lat + ",N," + lon + ",E,3.5,45.0," +
                 (i < 86400 ? "040127" : "050127") + ",,");
    }
    return text;
}

// The Track window open while a 200,000-point track grows, block by block, as the exchange
// raises the blocks: the CPU each block adds (the points read, the figures, the picture
// redrawn once a block, as at the line's pace), the longest redraw, and a million points
// drawn at once.
void TrackWindowCost() {
    // A real download of NMEA records at full speed, "Display" ticked: the window's CPU per
    // block without the track listening, and with the Track window open, in turn, each from an
    // empty transcript; the median of three of each.
    {
        Bench bench;
        const auto perBlock = [&](bool track) -> std::optional<double> {
            bench.form->BitBtn3->click();  // "Clear"
            QApplication::processEvents();
            if (!bench.Connect({"--generate", "5000", "--block-bytes", "2000", "--full-speed"})) {
                return std::nullopt;
            }
            if (track) {
                bench.form->Core().Session().AddListener(bench.form->Track());
            } else {
                bench.form->Core().Session().RemoveListener(bench.form->Track());
            }
            const double cpu0 = ProcessCpuSeconds();
            std::string why;
            const bool ended = bench.Download(120000, why).has_value();
            const double cpuMs = (ProcessCpuSeconds() - cpu0) * 1000;
            const size_t blocks = bench.LineBytes().second - 2;
            bench.Disconnect();
            if (!ended || blocks == 0) {
                return std::nullopt;
            }
            return cpuMs / static_cast<double>(blocks);
        };
        bench.form->Track().ShowTrack();
        bench.form->Track().Window()->resize(700, 800);
        std::vector<double> withoutMs, withMs;
        for (int run = 0; run < 3; ++run) {
            if (const auto ms = perBlock(false)) {
                withoutMs.push_back(*ms);
            }
            if (const auto ms = perBlock(true)) {
                withMs.push_back(*ms);
            }
        }
        if (withoutMs.size() == 3 && withMs.size() == 3) {
            const double without = Percentile(withoutMs, 0.5), with = Percentile(withMs, 0.5);
            Report("CPU time per block, NMEA records, no track listening", without, 3, " ms");
            Report("CPU time per block, NMEA records, Track window open", with, 3, " ms");
            Report("the Track window's own CPU per block in that download", with - without, 3,
                   " ms", AtMost(0.1, " ms"));
        } else {
            NotMeasured("the Track window's own CPU per block in a download",
                        "a download did not end", AtMost(0.1, " ms"));
        }
    }
    TForm1 form(std::make_unique<ScriptedDialogs>());
    form.show();
    TTrackControls& track = form.Track();
    track.ShowTrack();
    TTrackWindow& window = *track.Window();
    window.resize(700, 800);
    QApplication::processEvents();
    constexpr int kFixes = 200000, kPerBlock = 13;
    // At 38400 baud a block of 2000 record bytes takes half a second: each gets its redraw.
    constexpr int kBlocksPerRedraw = 1;
    std::vector<std::string> blocks;
    for (int first = 0; first < kFixes; first += kPerBlock) {
        blocks.push_back(TrackBlock(first));
    }
    track.DownloadBegan();
    double longestRedraw = 0;
    const double before = ProcessCpuSeconds();
    for (size_t b = 0; b < blocks.size(); ++b) {
        track.BlockCame(blocks[b], blocks[b].size());
        if ((b + 1) % kBlocksPerRedraw == 0) {
            QElapsedTimer t;
            t.start();
            window.Refresh();
            QApplication::processEvents();  // the paints it asked for
            longestRedraw = std::max(longestRedraw, t.nsecsElapsed() / 1e6);
        }
    }
    const double perBlockMs =
        (ProcessCpuSeconds() - before) * 1000 / static_cast<double>(blocks.size());
    track.DownloadEnded(com::TDownloadEnd::EndLine);
    QApplication::processEvents();
    // The figures, written anew every kFiguresInterval while the track grows.
    QPlainTextEdit& figures = *window.Figures();
    const QString shown = figures.toPlainText();
    const double figuresBefore = ProcessCpuSeconds();
    constexpr int kWrites = 400;
    for (int i = 0; i < kWrites; ++i) {
        figures.setPlainText(i % 2 ? shown : shown + "0");
        QApplication::processEvents();
    }
    const double figuresMs = (ProcessCpuSeconds() - figuresBefore) * 1000 / kWrites;
    Report("Track window open: CPU per block of 13 fixes (points, figures, redraw), 200,000 points",
           perBlockMs, 3, " ms", AtMost(0.1, " ms"));
    Report("Track window: the figures written anew (every 5 s while the track grows)", figuresMs, 3,
           " ms");
    // At the line's pace, a block every half second: the figures every tenth block or so.
    const double blocksPerFigures = TTrackWindow::kFiguresInterval / 520.0;
    Report("Track window open: CPU per block at the line's pace, figures included",
           perBlockMs + figuresMs / blocksPerFigures, 3, " ms", AtMost(0.1, " ms"));
    Report("Track window: longest redraw while the track grows to 200,000 points", longestRedraw, 1,
           " ms", AtMost(16, " ms"));

    // A million points, laid out and drawn from scratch.
    track::TTrackDrawing drawing;
    drawing.BeginSegment();
    for (int i = 0; i < 1000000; ++i) {
        drawing.AddDegrees(47 + i * 2e-6 + 0.01 * std::sin(i / 900.0),
                           8 + i * 3e-6 + 0.01 * std::cos(i / 1300.0));
    }
    drawing.Finish();
    TTrackView view(drawing);
    view.resize(800, 600);
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        view.resize(800 + run % 2, 600);  // a new size: everything laid out and drawn anew
        const QImage shot = view.grab().toImage();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    Report("Track window: a million points laid out and drawn, median of 5", Percentile(ms, 0.5), 1,
           " ms", AtMost(50, " ms"));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 4 || args.size() == 6) && args[0] == kScreenReaderChild) {
        if (!ListenerRegistered(args[2])) {
            return 2;
        }
        if (args.size() == 6) {
            minimalClient = {std::stod(args[4]), std::stod(args[5])};
        }
        QApplication application(argc, argv);
        return ScreenReaderChild(args[1], args[2],
                                 args[3] == ShapeOptions(TRecordShape::LongLine).name
                                     ? TRecordShape::LongLine
                                     : TRecordShape::Wide);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // --terminal-shell: only the terminal shell's figures, without the window's to compare.
    if (!args.empty() && args[0] == "--terminal-shell") {
        TerminalShell();
    } else if (!args.empty() && args[0] == "--track-window") {
        TrackWindowCost();
    } else if (!args.empty() && args[0] == "--reply-path") {
        std::vector<std::string> shapes(args.begin() + 1, args.end());
        if (shapes.empty()) {
            shapes = {"fitting", "wide", "wide-screen-reader", "long", "long-screen-reader"};
        }
        MinimalClient();
        ReplyPath(shapes);
    } else {
        StartupTime();
        {
            Bench bench;
            Memory(bench);
        }
        MinimalClient();
        {
            Bench bench;
            IdleCpu(bench);
            ShapeCost(bench, TRecordShape::Fitting);
            Efficiency(bench);
        }
        ReplyPath({"wide", "wide-screen-reader", "long", "long-screen-reader"});
        TerminalShell();
        TrackWindowCost();
    }
    std::printf("\n| Figure | Measured | Target |\n|---|---|---|\n");
    for (const Row& row : table) {
        std::printf("| %s | %s | %s |\n", row.figure.c_str(), row.value.c_str(),
                    row.target.c_str());
    }
    std::printf(
        "\nThe reply path, median microseconds of each step per answered block:\n\n| "
        "Download |");
    for (const char* name : TReplyPathSteps::kNames) {
        std::printf(" %s |", name);
    }
    std::printf("\n|---|");
    for (size_t i = 0; i < TReplyPathSteps::kSteps; ++i) {
        std::printf("---|");
    }
    std::printf("\n");
    for (const TimelineRow& row : timelineTable) {
        std::printf("| %s |", row.download.c_str());
        for (double us : row.medianUs) {
            std::printf(" %.0f |", us);
        }
        std::printf("\n");
    }
    if (failures > 0) {
        std::printf("\n%d figure(s) FAIL\n", failures);
        return 1;
    }
    return 0;
}

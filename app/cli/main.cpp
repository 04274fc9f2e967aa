// trelvik-cli: the GPS logger's track log, total and clearing from a terminal. The entry
// point is the system's (entry_*.cpp), which hands on the arguments as UTF-8.

#include <CLI/CLI.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "app/cli/command_line.h"
#include "app/cli/download_command.h"
#include "app/cli/exit_codes.h"
#include "app/cli/export_command.h"
#include "app/cli/file_steps.h"
#include "app/cli/interrupts.h"
#include "app/cli/output_targets.h"
#include "app/cli/partial_files.h"
#include "app/cli/ports.h"
#include "app/cli/program.h"
#include "app/cli/session.h"
#include "app/cli/terminal.h"
#include "app/cli/yes_no_prompt.h"
#include "form/text_files.h"
#include "platform/port_names.h"

namespace {

std::atomic<bool> gPrompting{false};
std::atomic<int> gSignals{0};
std::atomic<int> gFirstSignal{0};
// The session, while it lives, for a signal that must give the port back itself.
std::mutex gSessionMutex;
cli::TCliSession* gSession = nullptr;
// Set once the command has come back, so a signal stops waiting for it.
std::mutex gEndMutex;
std::condition_variable gEnded;
bool gCommandEnded = false;

// How long a signal lets the command end by itself at its next step before it ends the
// program: an open or a write that waits on a FIFO or a terminal never gets there.
constexpr auto kStepGrace = std::chrono::seconds(2);

// Never destroyed: the signal thread may reach it until the process ends.
cli::TCliLoop& MainLoop() {
    static cli::TCliLoop* const loop = new cli::TCliLoop;
    return *loop;
}

// Ends the process from the signal's thread: the port given back here, as Close gives it
// back, each partial file removed or named, no rename half done.
[[noreturn]] void EndNow(int signal) {
    {
        std::lock_guard lock(gSessionMutex);
        if (gSession != nullptr) {
            gSession->ReleasePortNow();
        }
    }
    const std::vector<std::string> kept = cli::SettlePartials();
    std::string line = "\ntrelvik-cli: interrupted";
    for (size_t i = 0; i < kept.size(); ++i) {
        line += (i == 0 ? "; what came is kept in " : " and ") + kept[i];
    }
    if (!kept.empty()) {
        line += "; the files there before stay as they were";
    }
    line += "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(128 + signal);
}

void OnSignal(int signal) {
    int none = 0;
    gFirstSignal.compare_exchange_strong(none, signal);
    // At the question the main thread waits on the terminal, and a second signal means now.
    if (gPrompting || gSignals.fetch_add(1) > 0) {
        EndNow(signal);
    }
    MainLoop().Interrupt();
    std::unique_lock lock(gEndMutex);
    if (!gEnded.wait_for(lock, kStepGrace, [] { return gCommandEnded; })) {
        lock.unlock();
        EndNow(signal);
    }
}

bool Interrupted() {
    return MainLoop().Interrupted();
}

// Interrupted work ends with 128 + the signal's number, as a shell expects.
int WithSignalNumber(int code) {
    if (code == cli::kInterrupted && gFirstSignal != 0) {
        return 128 + gFirstSignal;
    }
    return code;
}

// "Readlly Clear Track Log?" on the terminal, Yes for --yes, or nobody to ask.
cli::TAsk Asker(bool yes) {
    if (yes) {
        return [](const std::string&, const std::string&) { return true; };
    }
    if (!cli::IsTerminal(cli::TStream::Input) || !cli::IsTerminal(cli::TStream::Error)) {
        return nullptr;
    }
    return [](const std::string& title, const std::string& text) {
        gPrompting = true;
        // Keys pressed during the download are no answer to a question they never saw.
        cli::DropPendingInput();
        const cli::TAnswer answer =
            cli::AskOnTerminal(title, text, stdin, stderr, cli::InputHungUp);
        if (answer == cli::TAnswer::HungUp) {
            // As the hang-up's own signal ends it, whichever comes first.
            int none = 0;
            gFirstSignal.compare_exchange_strong(none, cli::kSignalHangUp);
            EndNow(gFirstSignal);
        }
        gPrompting = false;
        return answer == cli::TAnswer::Yes;
    };
}

int Run(cli::TCliSession& session, int argc, char** argv);

}  // namespace

namespace cli {

int RunProgram(int argc, char** argv) {
    PrepareStandardStreams();
    WatchSignals(OnSignal);
    std::setlocale(LC_TIME, "");  // start and end lines follow the user's regional formats

    TCliSession session(MainLoop());
    {
        std::lock_guard lock(gSessionMutex);
        gSession = &session;
    }
    const int code = WithSignalNumber(Run(session, argc, argv));
    {
        std::lock_guard lock(gEndMutex);
        gCommandEnded = true;
    }
    gEnded.notify_all();
    std::lock_guard lock(gSessionMutex);
    gSession = nullptr;
    return code;
}

}  // namespace cli

namespace {

// "ports", or "ports link": the listing, or the link written.
int RunPorts(cli::TCliSession& session, const cli::TCommandLine& line) {
    std::string listing;
    if (line.link != nullptr && *line.link) {
        try {
            const std::string written = cli::LinkPort(line.linkName, line.linkDevice);
            listing =
                platform::ComName(*platform::ComNumber(line.linkName)) + ": " + written + "\n";
        } catch (const std::invalid_argument& error) {
            session.Fail(error.what());
            return cli::kUsage;
        } catch (const std::exception& error) {
            session.Fail(error.what());
            return cli::kFileError;
        }
    } else {
        std::ostringstream out;
        cli::ListPorts(out);
        listing = out.str();
    }
    if (std::fwrite(listing.data(), 1, listing.size(), stdout) != listing.size() ||
        std::fflush(stdout) != 0) {
        session.Fail(std::string("standard output: ") + std::strerror(errno));
        return cli::kFileError;
    }
    return cli::kSuccess;
}

// --clear-after erases only what is safe on the disk: standard output is not.
bool ClearAfterHasAFile(const cli::TCommandLine& line) {
    return !line.clearAfter || !line.capture.empty() || line.downloadTrack.Any() ||
           !(line.output.empty() || line.output == "-");
}

void AddTrackTargets(const cli::TTrackTargets& track, std::vector<cli::TNamedTarget>& targets) {
    const std::pair<const char*, const std::optional<std::string>*> options[] = {
        {"--gpx", &track.gpx},
        {"--kml", &track.kml},
        {"--geojson", &track.geojson},
        {"--csv", &track.csv}};
    for (const auto& [option, path] : options) {
        if (*path) {
            targets.push_back({option, **path, **path});
        }
    }
}

// What the files named ask for before anything is opened: nullopt when they fit.
std::optional<int> RefusedTargets(cli::TCliSession& session,
                                  const std::vector<cli::TNamedTarget>& outputs,
                                  const std::vector<cli::TNamedTarget>& inputs) {
    if (const auto twice = cli::OneFileTwice(outputs, inputs)) {
        session.Fail(*twice);
        return cli::kUsage;
    }
    if (const auto readOnly = cli::ReadOnlyTarget(outputs)) {
        session.Fail(*readOnly);
        return cli::kFileError;
    }
    return std::nullopt;
}

int RunExportCommand(cli::TCliSession& session, const cli::TCommandLine& line) {
    std::vector<cli::TNamedTarget> inputs, outputs;
    for (const std::string& capture : line.exportCaptures) {
        if (capture != "-") {
            inputs.push_back({"CAPTURE", capture, capture});
        }
    }
    AddTrackTargets(line.exportTrack, outputs);
    if (const auto refused = RefusedTargets(session, outputs, inputs)) {
        return *refused;
    }
    return cli::RunExport(line.exportCaptures, line.exportTrack, session.ProgramName(), Interrupted,
                          line.exportStats);
}

int RunDownloadCommand(cli::TCliSession& session, const std::string& port,
                       const cli::TCommandLine& line) {
    const std::string output = line.output == "-" ? "" : line.output;
    if (line.capture == "-") {
        // The transcript has standard output; a file named "-.TXT" is no one's wish.
        session.Fail(
            "--capture -: the capture needs a file name; standard output carries the "
            "transcript");
        return cli::kUsage;
    }
    std::vector<cli::TNamedTarget> outputs;
    if (!line.capture.empty()) {
        outputs.push_back({"--capture", line.capture, WithTxtExtension(line.capture)});
    }
    if (!output.empty()) {
        outputs.push_back({"--output", output, output});
    }
    AddTrackTargets(line.downloadTrack, outputs);
    if (const auto refused = RefusedTargets(session, outputs, {})) {
        return *refused;
    }
    if (line.clearAfter) {
        if (const auto elsewhere = cli::NotOnDisk(outputs)) {
            session.Fail("--clear-after: nothing erased: " + elsewhere->option + " " +
                         elsewhere->given +
                         " is not a file on the disk (a device, a pipe or standard output), "
                         "so the download could not be read back; name a file");
            return cli::kNotErased;
        }
    }
    cli::TDownloadCommand command;
    if (!line.capture.empty()) {
        command.options.capture = line.capture;
    }
    command.options.progress = !line.quiet && cli::IsTerminal(cli::TStream::Error);
    command.options.summary = line.verbose;
    command.options.progressSharesOutput = output.empty() && cli::IsTerminal(cli::TStream::Output);
    command.track = line.downloadTrack;
    command.outputPath = output;
    command.clearAfter = line.clearAfter;
    command.interrupted = Interrupted;
    if (line.clearAfter) {
        command.ask = Asker(line.downloadYes);
    }
    cli::TStdoutSink toStdout;
    cli::TFileSink toFile(output);
    cli::ITranscriptSink& transcript =
        output.empty() ? static_cast<cli::ITranscriptSink&>(toStdout) : toFile;
    return cli::RunDownload(session, port, transcript, std::move(command));
}

int RunClearLog(cli::TCliSession& session, const std::string& port, const cli::TCommandLine& line) {
    const cli::TAsk ask = Asker(line.yes);
    if (!ask) {
        session.Fail("clear-log: " + cli::NoTerminalToAsk() + " to erase the track log");
        return cli::kUsage;
    }
    return session.ClearLog(port, ask);
}

int Run(cli::TCliSession& session, int argc, char** argv) {
    const std::string program = session.ProgramName();
    CLI::App app{program +
                     ": a GPS data logger's track log, total and clearing over a serial "
                     "line.",
                 program};
    cli::TCommandLine line;
    cli::DefineCommandLine(app, line, program);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? cli::kSuccess : cli::kUsage;
    }

    if (*line.ports) {
        return RunPorts(session, line);
    }
    if (*line.exportCommand) {
        if (!line.exportTrack.Any() && !line.exportStats) {
            session.Fail("export: give at least one of --gpx, --kml, --geojson, --csv, --stats");
            return cli::kUsage;
        }
        return RunExportCommand(session, line);
    }
    if (*line.download && !ClearAfterHasAFile(line)) {
        session.Fail(
            "download --clear-after needs a file on the disk before the log is erased: give "
            "--capture, --gpx, --kml, --geojson, --csv or --output");
        return cli::kUsage;
    }
    const auto name = cli::PortName(line.port);
    if (!name) {
        session.Fail("--port " + line.port + ": not a port here; give COMn or " +
                     cli::PortArgumentHelp());
        return cli::kUsage;
    }
    if (*line.sum) {
        return session.Sum(*name);
    }
    if (*line.download) {
        return RunDownloadCommand(session, *name, line);
    }
    return RunClearLog(session, *name, line);
}

}  // namespace

// trelvik-cli: the GPS logger's track log, total and clearing from a terminal. The entry
// point is the system's (entry_*.cpp), which hands on the arguments as UTF-8.

#include <CLI/CLI.hpp>

#include <atomic>
#include <cerrno>
#include <clocale>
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
#include "app/cli/port_names.h"
#include "app/cli/ports.h"
#include "app/cli/program.h"
#include "app/cli/session.h"
#include "app/cli/terminal.h"
#include "app/cli/yes_no_prompt.h"
#include "form/text_files.h"

namespace {

std::atomic<bool> gPrompting{false};
std::atomic<int> gSignals{0};
std::atomic<int> gFirstSignal{0};
// The session, while it lives, for a signal that must give the port back itself.
std::mutex gSessionMutex;
cli::TCliSession* gSession = nullptr;

// Never destroyed: the signal thread may reach it until the process ends.
cli::TCliLoop& MainLoop() {
    static cli::TCliLoop* const loop = new cli::TCliLoop;
    return *loop;
}

void OnSignal(int signal) {
    int none = 0;
    gFirstSignal.compare_exchange_strong(none, signal);
    // At the question the main thread waits on the terminal, and a second signal means now:
    // the port is given back here, as Close gives it back, and the process ends.
    if (gPrompting || gSignals.fetch_add(1) > 0) {
        std::lock_guard lock(gSessionMutex);
        if (gSession != nullptr) {
            gSession->ReleasePortNow();
        }
        std::fputc('\n', stderr);
        std::_Exit(128 + signal);
    }
    MainLoop().Interrupt();
}

// Interrupted work ends with 128 + the signal's number, as a shell expects.
int WithSignalNumber(int code) {
    if (code == cli::kInterrupted && gFirstSignal != 0) {
        return 128 + gFirstSignal;
    }
    return code;
}

// The capture's name as the window makes it and the --output name lead to one file.
bool SameFileNamed(const std::string& capture, const std::string& output) {
    const std::string captureName = WithTxtExtension(capture);
    return captureName == output || cli::SameFile(captureName, output);
}

// The window's question on the terminal, Yes for --yes, or nobody to ask.
cli::TCliDialogs::TAsk Asker(bool yes) {
    if (yes) {
        return [](const std::string&, const std::string&) { return true; };
    }
    if (!cli::IsTerminal(cli::TStream::Input) || !cli::IsTerminal(cli::TStream::Error)) {
        return nullptr;
    }
    return [](const std::string& title, const std::string& text) {
        gPrompting = true;
        const bool answer = cli::AskOnTerminal(title, text, stdin, stderr);
        gPrompting = false;
        return answer;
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
            listing = "COM" + std::to_string(*cli::ComNumber(line.linkName, cli::kListedPorts)) +
                      ": " + written + "\n";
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

// What the download's files ask of each other; "" when they fit.
std::string DownloadFilesProblem(const std::string& capture, const std::string& output) {
    if (capture == "-") {
        // The transcript has standard output; a file named "-.TXT" is no one's wish.
        return "--capture -: the capture needs a file name; standard output carries the "
               "transcript";
    }
    if (!capture.empty() && !output.empty() && SameFileNamed(capture, output)) {
        return "--capture " + capture + " and --output " + output +
               " name one file; give each its own";
    }
    return "";
}

int RunDownloadCommand(cli::TCliSession& session, const std::string& port,
                       const cli::TCommandLine& line) {
    const std::string output = line.output == "-" ? "" : line.output;
    if (const std::string problem = DownloadFilesProblem(line.capture, output); !problem.empty()) {
        session.Fail(problem);
        return cli::kUsage;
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
    const cli::TCliDialogs::TAsk ask = Asker(line.yes);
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
                     "line, as the Trelvik window does them.",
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
        return cli::RunExport(line.exportCaptures, line.exportTrack, program, line.exportStats);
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

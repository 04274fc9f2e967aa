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

// --gpx, --kml, --geojson, --csv and --keep-invalid, for download and export alike.
void AddTrackOptions(CLI::App* command, cli::TTrackTargets& targets) {
    command->add_option("--gpx", targets.gpx, "write the track as GPX 1.1 to FILE");
    command->add_option("--kml", targets.kml, "write the track as KML to FILE");
    command->add_option("--geojson", targets.geojson, "write the track as GeoJSON to FILE");
    command->add_option("--csv", targets.csv, "write the track as CSV to FILE");
    command->add_flag("--keep-invalid", targets.keepInvalid,
                      "keep fixes flagged invalid (RMC status V, GGA quality 0) in the track");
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

int Run(cli::TCliSession& session, int argc, char** argv) {
    const std::string program = session.ProgramName();

    CLI::App app{program +
                     ": a GPS data logger's track log, total and clearing over a serial "
                     "line, as the Trelvik window does them.",
                 program};
    app.set_version_flag("--version", program + " " TRELVIK_VERSION);
    app.require_subcommand(1);
    app.footer(cli::kExitCodeTable);
    app.failure_message([program](const CLI::App*, const CLI::Error& error) {
        return program + ": " + error.what() + " (see --help)\n";
    });

    const std::string portHelp =
        "the port: COMn as the window maps it (any case), or " + cli::PortArgumentHelp();
    std::string port;

    CLI::App* ports = app.add_subcommand("ports",
                                         "list COM1 to COM32, what each opens here, "
                                         "and the serial devices found");
    std::string linkName, linkDevice;
    CLI::App* link = nullptr;
    if (cli::CanLinkPorts()) {
        link = ports->add_subcommand("link", "point COMn at DEVICE for the window and " + program);
        link->add_option("COMn", linkName, "the port name")->required();
        link->add_option("DEVICE", linkDevice, "the device, e.g. a /dev/serial/by-id path")
            ->required();
    }

    CLI::App* sum = app.add_subcommand(
        "sum", "print the logger's total, as the window's number field shows it");
    sum->add_option("--port,-p", port, portHelp)->required();

    CLI::App* download =
        app.add_subcommand("download",
                           "download the track log: the transcript (start line, records, end line) "
                           "to standard output or --output");
    download->add_option("--port,-p", port, portHelp)->required();
    std::string capture, output;
    download->add_option("--capture,-c", capture,
                         "also append each block to FILE, as the window's SaveToFile (\".TXT\" "
                         "is added unless FILE ends in it); a FILE already there is replaced "
                         "only once the download ends with its end line");
    download->add_option("--output,-o", output,
                         "write the transcript to FILE, as the window's Save, instead of "
                         "standard output (\"-\"); a FILE already there is replaced only once "
                         "the download ends with its end line");
    bool quiet = false, verbose = false;
    download->add_flag("--quiet,-q", quiet, "nothing on standard error but errors");
    download
        ->add_flag("--verbose,-v", verbose,
                   "the summary line also when standard error is not a terminal")
        ->excludes(download->get_option("--quiet"));
    cli::TTrackTargets downloadTrack;
    AddTrackOptions(download, downloadTrack);
    bool clearAfter = false;
    download->add_flag("--clear-after", clearAfter,
                       "then erase the logger's log, only when the download ended with its end "
                       "line, the files it wrote are safely on the disk and the question is "
                       "answered Yes");
    bool downloadYes = false;
    download->add_flag("--yes,-y", downloadYes, "answer --clear-after's question Yes");

    CLI::App* exportCommand = app.add_subcommand(
        "export",
        "write the track of capture files (\"-\" for standard input) as GPX, KML, "
        "GeoJSON or CSV");
    std::vector<std::string> exportCaptures;
    exportCommand->add_option("CAPTURE", exportCaptures, "capture files, read one after another")
        ->required();
    cli::TTrackTargets exportTrack;
    AddTrackOptions(exportCommand, exportTrack);

    CLI::App* clear =
        app.add_subcommand("clear-log", "erase the logger's track log after the window's question");
    clear->add_option("--port,-p", port, portHelp)->required();
    bool yes = false;
    clear->add_flag("--yes,-y", yes, "answer the question Yes; needed without a terminal");

    for (CLI::App* command : {ports, sum, download, exportCommand, clear}) {
        command->footer(cli::kExitCodeTable);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? cli::kSuccess : cli::kUsage;
    }

    if (*ports) {
        std::string listing;
        if (link != nullptr && *link) {
            try {
                const std::string written = cli::LinkPort(linkName, linkDevice);
                listing = "COM" + std::to_string(*cli::ComNumber(linkName, cli::kListedPorts)) +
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

    if (*exportCommand) {
        if (!exportTrack.Any()) {
            session.Fail("export: give at least one of --gpx, --kml, --geojson, --csv");
            return cli::kUsage;
        }
        return cli::RunExport(exportCaptures, exportTrack, program);
    }
    if (*download && clearAfter && capture.empty() && !downloadTrack.Any() &&
        (output.empty() || output == "-")) {
        session.Fail(
            "download --clear-after needs a file on the disk before the log is erased: give "
            "--capture, --gpx, --kml, --geojson, --csv or --output");
        return cli::kUsage;
    }

    const auto name = cli::PortName(port);
    if (!name) {
        session.Fail("--port " + port + ": not a port here; give COMn or " +
                     cli::PortArgumentHelp());
        return cli::kUsage;
    }

    if (*sum) {
        return session.Sum(*name);
    }
    if (*download) {
        if (output == "-") {
            output.clear();
        }
        if (capture == "-") {
            // The transcript has standard output; a file named "-.TXT" is no one's wish.
            session.Fail(
                "--capture -: the capture needs a file name; standard output carries "
                "the transcript");
            return cli::kUsage;
        }
        if (!capture.empty() && !output.empty() && SameFileNamed(capture, output)) {
            session.Fail("--capture " + capture + " and --output " + output +
                         " name one file; give each its own");
            return cli::kUsage;
        }
        cli::TCliSession::TDownloadOptions options;
        if (!capture.empty()) {
            options.capture = capture;
        }
        options.progress = !quiet && cli::IsTerminal(cli::TStream::Error);
        options.summary = verbose;
        options.progressSharesOutput = output.empty() && cli::IsTerminal(cli::TStream::Output);
        cli::TStdoutSink toStdout;
        cli::TFileSink toFile(output);
        cli::ITranscriptSink& transcript =
            output.empty() ? static_cast<cli::ITranscriptSink&>(toStdout) : toFile;
        cli::TDownloadCommand command;
        command.options = options;
        command.track = downloadTrack;
        command.outputPath = output;
        command.clearAfter = clearAfter;
        if (clearAfter) {
            command.ask = Asker(downloadYes);
        }
        return cli::RunDownload(session, *name, transcript, std::move(command));
    }

    // clear-log
    const cli::TCliDialogs::TAsk ask = Asker(yes);
    if (!ask) {
        session.Fail("clear-log: " + cli::NoTerminalToAsk() + " to erase the track log");
        return cli::kUsage;
    }
    return session.ClearLog(*name, ask);
}

}  // namespace

#pragma once
// trelvik-cli's command line: its commands and their options, as CLI11 parses them, and what
// was given. Only the program's own target sees CLI11.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "app/cli/track_export.h"

namespace cli {

struct TCommandLine {
    std::string port;  // sum, download, clear-log

    std::string linkName, linkDevice;  // ports link

    std::string capture, output;  // download
    bool quiet = false;
    bool verbose = false;
    bool clearAfter = false;
    bool downloadYes = false;
    TTrackTargets downloadTrack;

    std::vector<std::string> exportCaptures;  // export
    TTrackTargets exportTrack;
    bool exportStats = false;

    bool yes = false;  // clear-log

    // The commands, to ask which one was given; `link` is null where it does not exist.
    CLI::App* ports = nullptr;
    CLI::App* link = nullptr;
    CLI::App* sum = nullptr;
    CLI::App* download = nullptr;
    CLI::App* exportCommand = nullptr;
    CLI::App* clear = nullptr;
};

// The program's options and commands on `app`, each storing into `line`, which must outlive it.
void DefineCommandLine(CLI::App& app, TCommandLine& line, const std::string& program);

}  // namespace cli

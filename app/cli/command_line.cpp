#include "app/cli/command_line.h"

#include "app/cli/exit_codes.h"
#include "app/cli/ports.h"

namespace cli {

namespace {

// --gpx, --kml, --geojson, --csv and --keep-invalid, for download and export alike.
void AddTrackOptions(CLI::App* command, TTrackTargets& targets) {
    command->add_option("--gpx", targets.gpx, "write the track as GPX 1.1 to FILE");
    command->add_option("--kml", targets.kml, "write the track as KML to FILE");
    command->add_option("--geojson", targets.geojson, "write the track as GeoJSON to FILE");
    command->add_option("--csv", targets.csv, "write the track as CSV to FILE");
    command->add_flag("--keep-invalid", targets.keepInvalid,
                      "keep fixes flagged invalid (RMC or GLL status V, GGA quality 0, GNS mode N) "
                      "in the track");
}

std::string PortHelp() {
    return "the port: COMn in any case (see \"ports\"), or " + PortArgumentHelp();
}

void AddPorts(CLI::App& app, TCommandLine& line, const std::string& program) {
    line.ports = app.add_subcommand("ports",
                                    "list COM1 to COM32, what each opens here, "
                                    "and the serial devices found");
    if (CanLinkPorts()) {
        line.link = line.ports->add_subcommand(
            "link", "point COMn at DEVICE, for the Trelvik window and " + program);
        line.link->add_option("COMn", line.linkName, "the port name")->required();
        line.link
            ->add_option("DEVICE", line.linkDevice, "the device, e.g. a /dev/serial/by-id path")
            ->required();
    }
}

void AddDownload(CLI::App& app, TCommandLine& line) {
    CLI::App* download = line.download =
        app.add_subcommand("download",
                           "download the track log: the transcript (start line, records, end line) "
                           "to standard output or --output");
    download->add_option("--port,-p", line.port, PortHelp())->required();
    download->add_option("--capture,-c", line.capture,
                         "also append each block's records to the capture FILE (\".TXT\" is "
                         "added unless FILE ends in it); a FILE already there is replaced only "
                         "once the download ends with its end line");
    download->add_option("--output,-o", line.output,
                         "write the transcript to FILE, in the bytes Save writes, instead of "
                         "standard output (\"-\"); a FILE already there is replaced only once "
                         "the download ends with its end line");
    download->add_flag("--quiet,-q", line.quiet, "nothing on standard error but errors");
    download
        ->add_flag("--verbose,-v", line.verbose,
                   "the summary line also when standard error is not a terminal")
        ->excludes(download->get_option("--quiet"));
    AddTrackOptions(download, line.downloadTrack);
    download->add_flag("--clear-after", line.clearAfter,
                       "then erase the logger's log, only when the download ended with its end "
                       "line, the files it wrote are safely on the disk and the question is "
                       "answered Yes");
    download->add_flag("--yes,-y", line.downloadYes, "answer --clear-after's question Yes");
}

void AddExport(CLI::App& app, TCommandLine& line) {
    line.exportCommand = app.add_subcommand(
        "export",
        "write the track of capture files (\"-\" for standard input) as GPX, KML, "
        "GeoJSON or CSV");
    line.exportCommand
        ->add_option("CAPTURE", line.exportCaptures, "capture files, read one after another")
        ->required();
    AddTrackOptions(line.exportCommand, line.exportTrack);
    line.exportCommand->add_flag(
        "--stats", line.exportStats,
        "print the track's figures (distance, duration, moving time, speed, elevation, bounds) "
        "on standard output; alone, it writes no file");
}

}  // namespace

void DefineCommandLine(CLI::App& app, TCommandLine& line, const std::string& program) {
    app.set_version_flag("--version", program + " " TRELVIK_VERSION);
    app.require_subcommand(1);
    app.footer(kExitCodeTable);
    app.failure_message([program](const CLI::App*, const CLI::Error& error) {
        return program + ": " + error.what() + " (see --help)\n";
    });

    AddPorts(app, line, program);
    line.sum = app.add_subcommand("sum", "print the logger's total");
    line.sum->add_option("--port,-p", line.port, PortHelp())->required();
    AddDownload(app, line);
    AddExport(app, line);
    line.clear =
        app.add_subcommand("clear-log", "erase the logger's track log after asking whether to");
    line.clear->add_option("--port,-p", line.port, PortHelp())->required();
    line.clear->add_flag("--yes,-y", line.yes,
                         "answer the question Yes; needed without a terminal");

    for (CLI::App* command :
         {line.ports, line.sum, line.download, line.exportCommand, line.clear}) {
        command->footer(kExitCodeTable);
    }
}

}  // namespace cli

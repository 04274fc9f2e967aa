#pragma once
// app/cli: the terminal shell, trelvik-cli. It drives the logger session (COM/logger_session.h)
// directly, with an event loop of its own, and decides by the session's events and state, so
// every rule of the exchange, the texts and the files are those of the window too.

namespace cli {

enum ExitCode : int {
    kSuccess = 0,
    kAnsweredNo = 1,     // clear-log answered No: nothing was sent
    kUsage = 2,          // a bad command line, or clear-log with nobody to ask and no --yes
    kPortError = 3,      // the port cannot be opened
    kNoAnswer = 4,       // the logger never answered, also after the resend
    kFileError = 5,      // capture file, --output, standard output, a port link
    kStopped = 6,        // a download without its end line, a clear without its confirmation
    kNoTrack = 7,        // --gpx and the like, or export: no NMEA fix, so no file written
    kNotErased = 8,      // download --clear-after: the data was not safe, nothing was erased
    kInterrupted = 130,  // a signal; the program ends with 128 + its number
};

// The table that --help and the README show.
inline constexpr const char* kExitCodeTable =
    "Exit codes:\n"
    "  0    success\n"
    "  1    clear-log (or --clear-after) answered No, or the end of input at the question:\n"
    "       nothing was erased\n"
    "  2    usage: a bad command line, one file named twice (under any names: a link,\n"
    "       ./x, sub/../x, a hard link), or clear-log with no terminal to ask and no --yes\n"
    "  3    the port cannot be opened (the serial component's text, what COMn maps to)\n"
    "  4    no answer from the logger, also after the request was sent again\n"
    "  5    a file error: the capture file, --output, standard output (also a closed\n"
    "       pipe), a track file, a port link; a file marked read-only is \"File access\n"
    "       denied.\"\n"
    "  6    stopped midway: a download without its end line (the logger fell silent or\n"
    "       the line was hung up), a clear-log without its confirmation\n"
    "  7    no track: the capture holds no sentence with a valid fix (RMC, GGA, GNS or\n"
    "       GLL), so no track file was written\n"
    "  8    download --clear-after erased nothing: the download did not end with its end\n"
    "       line, an NMEA sentence failed its checksum or was cut, a file was not safely on\n"
    "       the disk, a target is not a file (/dev/null, a pipe, a FIFO, a device, standard\n"
    "       output; refused before the download), or nobody could be asked\n"
    "  128+n  ended by signal n, at any step: 129 hang-up (also the terminal closed at the\n"
    "       question), 130 Ctrl+C, 141 SIGPIPE from kill, 143 SIGTERM; nothing more is sent,\n"
    "       nothing is erased, the port is given back\n"
    "A download that does not end with its end line, or a signal, leaves every --capture,\n"
    "--output and track file that was there as it was; what came is kept beside it, under\n"
    "the name the error line gives. Devices, pipes and FIFOs are written in place.\n";

}  // namespace cli

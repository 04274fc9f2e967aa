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
    "  1    clear-log answered No: nothing was sent\n"
    "  2    usage: a bad command line, or clear-log with no terminal to ask and no --yes\n"
    "  3    the port cannot be opened (the serial component's text, what COMn maps to)\n"
    "  4    no answer from the logger, also after the request was sent again\n"
    "  5    a file error: the capture file, --output, standard output (also a closed\n"
    "       pipe), a port link\n"
    "  6    stopped midway: a download without its end line (the logger fell silent or\n"
    "       the line was hung up), a clear-log without its confirmation\n"
    "  7    no track: the capture holds no sentence with a valid fix (RMC, GGA, GNS or\n"
    "       GLL), so no track file was written\n"
    "  8    download --clear-after erased nothing: the download did not end with its end\n"
    "       line, or a file was not safely on the disk, or nobody could be asked\n"
    "  128+n  ended by signal n, as Close ends: 129 hang-up (the terminal closed), 130 Ctrl+C,\n"
    "       141 SIGPIPE from kill, 143 SIGTERM; nothing more is sent, the port is given back\n"
    "A download that does not end with its end line leaves a --capture or --output file that\n"
    "was there as it was; what came is kept beside it, under the name the error line gives.\n";

}  // namespace cli

/*
 * Reads the arguments once from left to right into an Options that starts out with its defaults,
 * and throws std::invalid_argument at the first one it can't accept. Small lambdas fetch an
 * option's value, parse it and check its range, moving the loop index past it as they go. Rules
 * about pairs of options are checked after the loop, so the order on the command line doesn't
 * matter to them.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "track_log.h"

namespace trelvik::sim {
namespace {

// Decimal, or hex with 0x; the whole text must be the number.
std::uint64_t parseNumber(const std::string& opt, const std::string& text, std::uint64_t max) {
    // strtoull accepts a sign and would turn "-1" into the largest 64-bit value, so a leading sign
    // is refused before it gets there.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        throw std::invalid_argument(opt + ": not a number: '" + text + "'");
    }
    // "0x5A" is read as hex and gives 90. A bare "0x" is too short to count as hex; it is parsed
    // as decimal, stops at the x and is refused. The base is never left to strtoull, so "010"
    // means ten and not octal eight.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // strtoull sets errno on overflow but doesn't clear it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    // Catches three cases: a number beyond 64 bits, text without any digits, and text after the
    // number, as in "12k".
    if (errno != 0 || end == text.c_str() || *end != '\0') {
        throw std::invalid_argument(opt + ": not a number: '" + text + "'");
    }
    // The callers rely on this limit when they narrow the result. "--tag 256" is refused here
    // instead of being cut down to 0 by the cast to a byte.
    if (v > max) {
        throw std::invalid_argument(opt + ": " + text + " is more than " + std::to_string(max));
    }
    return v;
}

}  // namespace

// The defaults and limits below are plain text. A change to the initial values in Options or to a
// limit in parseOptions has to be repeated here by hand.
const char* usageText() {
    return R"(usage: trelvik-logger-sim [options]
Simulated GPS data logger on a pseudo-terminal. Prints "READY <slave-path>"
once the line can be opened.

  --link PATH            make PATH a symlink to the pty slave (removed at exit)
  --records FILE         track log: one record per line
  --generate N           generate N GPS fixes instead (default 500)
  --records-shape SHAPE  what generated records look like: nmea (default), a GGA
                         and an RMC sentence a fix, or csv, one older record a fix
  --interval S           seconds between generated fixes, 1..60 (default 1)
  --seed S               seed for --generate and garbage (default 1)
  --block-bytes B        record bytes per block, 1..2032 (default 2000)
  --tag T                logger tag byte, decimal or 0x hex (default 0x5A)
  --test-replies N       replies per test command (default 1)
  --test-gap-ms MS       pause between those replies (default 0)
  --log FILE             exchange log, one line per frame
  --expect-capture FILE  write what the host's capture file must hold after
                         downloading the whole log
  --write-records FILE   write the track log, one record per line
  --dry-run              write the files above and exit without a pty
  --full-speed           no pacing (default: 38400 baud, 10 bits a byte)
  --baud RATE            pacing rate (default 38400)
  --stdin-lifeline       exit when stdin reaches end of file
 faults:
  --silent-on N          drop the replies to the N-th valid frame (repeatable)
  --late-ms MS           wait MS before each reply
  --split-reply N        send the N-th reply in two halves 200 ms apart
  --garbage-before N     N garbage bytes (never 0x24) before every reply
  --garbage-pair         start that garbage with a stray 24 24 FF FF
  --garbage-after N      N garbage bytes after every reply
  --corrupt-check        flip the check bytes of every reply
  --hangup-after N       hang up and exit once the N-th data block is sent
)";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // An explicit "--generate 500" leaves the same value as the default, so the check after the
    // loop needs a flag to tell the two apart. The next flag does the same for the shape and the
    // interval.
    bool generateGiven = false;
    bool generatorOptionGiven = false;
    constexpr std::uint64_t kMaxCount = 10'000'000;
    // One hour. In microseconds that is 3,600,000,000, more than a signed 32-bit integer holds, so
    // the fields filled from it are 64 bits wide.
    constexpr std::uint64_t kMaxMs = 3'600'000;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, and the loop's own increment then steps past it, so a branch
        // must call this just once. The next argument is taken whatever it looks like: "--link
        // --dry-run" makes "--dry-run" the link path. The name in a still refers to the option
        // after i has moved, which keeps the error messages right.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(a + " needs a value");
            }
            return args[++i];
        };
        auto number = [&](std::uint64_t max) { return parseNumber(a, value(), max); };
        // For options where zero has no meaning, such as a pacing rate that is divided by, or
        // frame and block numbers that count from 1.
        auto positive = [&](std::uint64_t max) {
            const std::uint64_t v = number(max);
            if (v == 0) {
                throw std::invalid_argument(a + " must be at least 1");
            }
            return v;
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still throws even
            // when help was asked for.
            o.help = true;
        } else if (a == "--link") {
            o.link = value();
        } else if (a == "--records") {
            o.recordsFile = value();
        } else if (a == "--generate") {
            // Zero passes here, unlike for the options that use positive(), and asks for a track
            // without fixes.
            o.generate = number(kMaxCount);
            generateGiven = true;
        } else if (a == "--records-shape") {
            const std::string& shape = value();
            if (shape == "nmea") {
                o.shape = RecordShape::Nmea;
            } else if (shape == "csv") {
                o.shape = RecordShape::Csv;
            } else {
                throw std::invalid_argument(a + ": '" + shape + "' is neither nmea nor csv");
            }
            generatorOptionGiven = true;
        } else if (a == "--interval") {
            o.intervalSeconds = static_cast<int>(positive(60));
            generatorOptionGiven = true;
        } else if (a == "--block-bytes") {
            o.blockBytes = positive(kMaxBlockBytes);
        } else if (a == "--seed") {
            // The whole 64-bit range is open, zero included. No generator flag is set, because the
            // seed also drives the garbage bytes and so makes sense together with --records.
            o.seed = number(std::numeric_limits<std::uint64_t>::max());
        } else if (a == "--tag") {
            o.tag = static_cast<std::uint8_t>(number(0xFF));
        } else if (a == "--test-replies") {
            o.testReplies = static_cast<int>(number(1000));
        } else if (a == "--test-gap-ms") {
            o.faults.testGapUs = static_cast<std::int64_t>(number(kMaxMs)) * 1000;
        } else if (a == "--log") {
            o.logFile = value();
        } else if (a == "--expect-capture") {
            o.expectCapture = value();
        } else if (a == "--write-records") {
            o.writeRecords = value();
        } else if (a == "--dry-run") {
            o.dryRun = true;
        } else if (a == "--full-speed") {
            o.fullSpeed = true;
        } else if (a == "--baud") {
            o.baud = static_cast<long>(positive(4'000'000));
        } else if (a == "--stdin-lifeline") {
            o.stdinLifeline = true;
        } else if (a == "--silent-on") {
            // Each use adds another frame number. The other options that take a value keep just
            // the last one given.
            o.faults.silentOn.insert(positive(std::numeric_limits<std::uint64_t>::max()));
        } else if (a == "--late-ms") {
            o.faults.lateUs = static_cast<std::int64_t>(number(kMaxMs)) * 1000;
        } else if (a == "--split-reply") {
            o.faults.splitReply = positive(std::numeric_limits<std::uint64_t>::max());
        } else if (a == "--garbage-before") {
            o.faults.garbageBefore = number(kMaxCount);
        } else if (a == "--garbage-pair") {
            o.faults.garbagePair = true;
        } else if (a == "--garbage-after") {
            o.faults.garbageAfter = number(kMaxCount);
        } else if (a == "--corrupt-check") {
            o.faults.corruptCheck = true;
        } else if (a == "--hangup-after") {
            o.faults.hangupAfter = positive(std::numeric_limits<std::uint64_t>::max());
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    // Checked after the loop so that both orders of the two options are caught.
    if (generateGiven && !o.recordsFile.empty()) {
        throw std::invalid_argument("--records and --generate exclude each other");
    }
    if (generatorOptionGiven && !o.recordsFile.empty()) {
        throw std::invalid_argument(
            "--records sends the file as it is: no --records-shape or --interval with it");
    }
    return o;
}

}  // namespace trelvik::sim

// The simulated logger's NMEA 0183 track log, read back with this test's own reader: framing
// and checksums, GGA and RMC of one fix, the midnight rollover, fixes without satellites,
// motion that agrees with the reported speed and course, and blocks of whole sentences.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <regex>
#include <sstream>

#include "nmea_sentence.h"
#include "nmea_track.h"
#include "options.h"
#include "track_generator.h"
#include "track_log.h"
#include "track_source.h"

namespace trelvik::sim {
namespace {

namespace fs = std::filesystem;

// A sentence split into its fields, the address ("GPGGA") first; nullopt when its framing or
// checksum is wrong. Written apart from the simulator's code, so that both must agree.
std::optional<std::vector<std::string>> readSentence(const std::string& s, std::string& why) {
    const std::size_t star = s.find('*');
    // The star must have exactly two characters after it: in "$AD*05" it stands at 3 and the size
    // is 6. The test for '$' at 0 also means that star is at least 1, which the s[star - 1] below
    // relies on.
    if (s.empty() || s[0] != '$' || star == std::string::npos || star + 3 != s.size()) {
        why = "not $...*hh";
        return std::nullopt;
    }
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i) {
        // The checksum is the XOR of the characters between '$' and '*', with neither of the two
        // included. XOR of bytes stays within a byte, so two hex digits and the closing NUL fit in
        // hex.
        sum ^= static_cast<unsigned char>(s[i]);
    }
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    // The comparison is of text, so lower-case digits are refused even when their value is right.
    if (s.substr(star + 1) != hex) {
        why = "checksum " + s.substr(star + 1) + ", computed " + hex;
        return std::nullopt;
    }
    std::vector<std::string> fields;
    std::stringstream body(s.substr(1, star - 1));
    std::string f;
    while (std::getline(body, f, ',')) {
        fields.push_back(f);
    }
    // getline gives no field after a final comma, so an empty last field is added by hand. A GGA
    // ending in "M,,*47" would otherwise count 14 fields instead of 15. For "$*00" the body is
    // empty and the result has no fields at all.
    if (s[star - 1] == ',') {
        fields.emplace_back();
    }
    return fields;
}

// Turns degrees and minutes run together into signed degrees, south and west negative.
// degreeDigits is 2 for a latitude and 3 for a longitude: "5222.2126" with 2 is 52 + 22.2126 / 60
// = 52.37021. An empty value makes stod throw, so checkTrack calls this for valid fixes only.
double degrees(const std::string& value, const std::string& hemisphere, int degreeDigits) {
    const double d = std::stod(value.substr(0, static_cast<std::size_t>(degreeDigits))) +
                     std::stod(value.substr(static_cast<std::size_t>(degreeDigits))) / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -d : d;
}

// The fraction is ignored: "235959.000" gives 23 * 3600 + 59 * 60 + 59 = 86399, the last second of
// a day.
int secondOfDay(const std::string& hhmmss) {
    return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(2, 2)) * 60 +
           std::stoi(hhmmss.substr(4, 2));
}

// The year has two digits and is taken to lie in the 2000s, so "311226" is 31 December 2026. The
// result counts whole days, which lets the caller add one and get month and year ends right.
std::chrono::sys_days dayOf(const std::string& ddmmyy) {
    using namespace std::chrono;
    return sys_days{year{2000 + std::stoi(ddmmyy.substr(4, 2))} /
                    month{static_cast<unsigned>(std::stoi(ddmmyy.substr(2, 2)))} /
                    day{static_cast<unsigned>(std::stoi(ddmmyy.substr(0, 2)))}};
}

// Haversine distance on a sphere of 6371 km radius. One degree of latitude comes to about 111195
// m. The formula keeps its precision for the short steps between neighbouring fixes.
double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRad = std::numbers::pi / 180.0;
    const double a = std::pow(std::sin((lat2 - lat1) * kRad / 2), 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) *
                         std::pow(std::sin((lon2 - lon1) * kRad / 2), 2);
    return 2 * 6371000.0 * std::asin(std::sqrt(a));
}

// Course at the first point of the great circle to the second, clockwise from north. atan2 gives
// -180 to 180 degrees, and adding 360 before fmod brings that to the 0 to 360 of an RMC: -90
// becomes 270.
double bearing(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRad = std::numbers::pi / 180.0;
    const double y = std::sin((lon2 - lon1) * kRad) * std::cos(lat2 * kRad);
    const double x = std::cos(lat1 * kRad) * std::sin(lat2 * kRad) -
                     std::sin(lat1 * kRad) * std::cos(lat2 * kRad) * std::cos((lon2 - lon1) * kRad);
    return std::fmod(std::atan2(y, x) / kRad + 360.0, 360.0);
}

// What a track log says about itself, as this test reads it.
struct TrackFacts {
    std::size_t fixes = 0;
    std::size_t validFixes = 0;
    // Counts unbroken stretches of invalid fixes, not the fixes in them.
    std::size_t invalidRuns = 0;
    std::size_t midnights = 0;
    // Summed only over steps between two neighbouring valid fixes, so the way covered while the
    // fix was lost is left out.
    double metresTravelled = 0;
    double topSpeedKnots = 0;
};

// Checks every rule of the log with gtest assertions and returns what it found.
TrackFacts checkTrack(const std::vector<std::string>& records, int intervalSeconds) {
    static const std::regex time(R"(\d{6}\.\d{3})");
    static const std::regex date(R"(\d{6})");
    // Two digits of degrees and two of minutes before the point; a longitude has three of degrees.
    // regex_match needs the whole field to fit, so missing leading zeros fail.
    static const std::regex latitude(R"(\d{4}\.\d{4})");
    static const std::regex longitude(R"(\d{5}\.\d{4})");
    TrackFacts facts;
    EXPECT_EQ(records.size() % 2, 0u) << "a GGA and an RMC a fix";
    std::optional<int> lastSecond;
    std::optional<std::chrono::sys_days> lastDay;
    struct Point {
        double lat, lon;
    };
    std::optional<Point> lastValid;
    // Starts as true so that a track opening without a fix counts as an invalid run. lastValid is
    // still empty then, which keeps the first valid fix from being compared with anything.
    bool lastWasValid = true;
    for (std::size_t i = 0; i + 1 < records.size(); i += 2) {
        SCOPED_TRACE(records[i] + " / " + records[i + 1]);
        std::string why;
        const auto gga = readSentence(records[i], why);
        EXPECT_TRUE(gga) << why;
        const auto rmc = readSentence(records[i + 1], why);
        EXPECT_TRUE(rmc) << why;
        // gtest's ASSERT macros need a function returning void, so this one uses EXPECT and leaves
        // a broken pair by hand before its fields are indexed. The previous time is not updated in
        // that case, so the next pair may fail its time check too.
        if (!gga || !rmc) {
            continue;
        }
        EXPECT_EQ(gga->size(), 15u);
        EXPECT_EQ(rmc->size(), 13u);
        if (gga->size() != 15 || rmc->size() != 13) {
            continue;
        }
        const auto& g = *gga;
        const auto& r = *rmc;
        EXPECT_EQ(g[0], "GPGGA");
        EXPECT_EQ(r[0], "GPRMC");
        EXPECT_EQ(g[1], r[1]) << "one time for the fix";
        EXPECT_TRUE(std::regex_match(g[1], time)) << g[1];
        EXPECT_TRUE(std::regex_match(r[9], date)) << r[9];
        for (const auto& record : {records[i], records[i + 1]}) {
            EXPECT_LE(record.size(), 80u) << "NMEA's 82 characters with CR LF";
        }
        ++facts.fixes;

        const int second = secondOfDay(g[1]);
        const auto day = dayOf(r[9]);
        if (lastSecond) {
            // The modulo carries the time over midnight: at an interval of 5 s, 86398 is followed
            // by 3. A time smaller than the last one is therefore the sign of a new day, and the
            // date must move by exactly one.
            EXPECT_EQ(second, (*lastSecond + intervalSeconds) % 86400);
            if (second < *lastSecond) {
                ++facts.midnights;
                EXPECT_EQ(day, *lastDay + std::chrono::days{1}) << "the date rolls over";
            } else {
                EXPECT_EQ(day, *lastDay);
            }
        }
        lastSecond = second;
        lastDay = day;

        const bool valid = r[2] == "A";
        // Must be worked out before lastWasValid is changed below. Speed and course describe the
        // interval into this fix, so they can be checked only when the fix just before was valid
        // too.
        const bool followsAValidFix = lastWasValid && lastValid.has_value();
        EXPECT_EQ(valid, g[6] != "0") << "RMC and GGA agree on the fix";
        EXPECT_TRUE(r[2] == "A" || r[2] == "V");
        EXPECT_EQ(r[12], valid ? "A" : "N") << "mode";
        // Compared as text and for invalid fixes as well, whatever both sentences put in the
        // position fields.
        EXPECT_EQ(g[2] + g[3] + g[4] + g[5], r[3] + r[4] + r[5] + r[6]) << "one position";
        if (!valid) {
            if (lastWasValid) {
                ++facts.invalidRuns;
            }
            // lastValid keeps its old position, but this flag stops the next valid fix from being
            // measured against it across the gap.
            lastWasValid = false;
            continue;
        }
        lastWasValid = true;
        ++facts.validFixes;
        EXPECT_TRUE(std::regex_match(g[2], latitude)) << g[2];
        EXPECT_TRUE(std::regex_match(g[4], longitude)) << g[4];
        EXPECT_GE(std::stoi(g[7]), 4) << "satellites of a fix";
        EXPECT_LT(std::stod(g[8]), 5.0) << "HDOP of a fix";
        EXPECT_EQ(g[10], "M");
        EXPECT_EQ(g[12], "M");
        EXPECT_GE(std::stod(r[8]), 0.0);
        EXPECT_LT(std::stod(r[8]), 360.0);
        const Point here{degrees(g[2], g[3], 2), degrees(g[4], g[5], 3)};
        const double knots = std::stod(r[7]);
        facts.topSpeedKnots = std::max(facts.topSpeedKnots, knots);
        if (followsAValidFix) {
            // Speed and course over the interval into this fix agree with the positions.
            const double metres = metresBetween(lastValid->lat, lastValid->lon, here.lat, here.lon);
            // A knot is 1852 m an hour. 10 knots for 5 s is 10 * 1852 / 3600 * 5 = 25.7 m.
            const double reported = knots * 1852.0 / 3600.0 * intervalSeconds;
            facts.metresTravelled += metres;
            // The fixed half metre covers rounding, since the last of four decimals of a minute is
            // about 0.19 m of latitude. The other part grows with the distance: for 25.7 m the
            // tolerance is about 0.76 m.
            EXPECT_NEAR(metres, reported, 0.5 + 0.01 * reported);
            // Over a shorter step the rounding of the positions alone could turn the bearing
            // noticeably.
            if (metres > 20.0) {
                // Takes the difference the short way round north. A bearing of 359.5 and a course
                // of 0.5 differ by 359; adding 180 gives 539, fmod leaves 179, and taking 180 off
                // gives -1.
                const double off =
                    std::fmod(
                        std::fabs(bearing(lastValid->lat, lastValid->lon, here.lat, here.lon) -
                                  std::stod(r[8])) +
                            180.0,
                        360.0) -
                    180.0;
                EXPECT_LT(std::fabs(off), 2.0) << "course";
            }
        }
        lastValid = here;
    }
    return facts;
}

TEST(NmeaSentence, ChecksumsAgreeWithPublishedSentences) {
    // Example sentences as published with their checksums, and two worked out by hand.
    const std::vector<std::string> published = {
        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
        "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39",
        "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75",
        "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
        "$GPGLL,4916.45,N,12311.12,W,225444,A,*1D",
        "$AD*05",  // 0x41 ^ 0x44: a leading zero
        "$*00",
    };
    for (const auto& s : published) {
        const std::string body = s.substr(1, s.find('*') - 1);
        // Writer, checksum and this test's reader are held to the same published text, so an error
        // that the writer and the reader shared would still show here.
        EXPECT_EQ(nmeaSentence(body), s);
        EXPECT_EQ(nmeaChecksum(body), std::stoul(s.substr(s.size() - 2), nullptr, 16)) << s;
        std::string why;
        EXPECT_TRUE(readSentence(s, why)) << s << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(readSentence("$GPGLL,4916.45,N,12311.12,W,225444,A,*1d", why)) << "lower case";
    // One digit of the latitude is changed and the old checksum kept.
    EXPECT_FALSE(readSentence("$GPGLL,4916.46,N,12311.12,W,225444,A,*1D", why));
}

TEST(NmeaSentence, CoordinatesTimeAndDate) {
    struct Case {
        double degrees;
        const char* latitude;
        const char* longitude;
    };
    // The fraction of a degree becomes minutes: 0.37021 * 60 = 22.2126.
    const std::vector<Case> cases = {
        {52.37021, "5222.2126,N", "05222.2126,E"},
        {-33.86882, "3352.1292,S", "03352.1292,W"},
        {151.20929, "15112.5574,N", "15112.5574,E"},
        {-74.00597, "7400.3582,S", "07400.3582,W"},
        {0.0, "0000.0000,N", "00000.0000,E"},
        {10.999999999, "1100.0000,N", "01100.0000,E"},  // 59.99999994' carries
        {-0.00000001, "0000.0000,N", "00000.0000,E"},   // no southern zero
    };
    // Each value goes through both functions, even one no latitude can have: 151.20929 is written
    // as "15112.5574,N" and not refused.
    for (const auto& c : cases) {
        EXPECT_EQ(nmeaLatitude(c.degrees), c.latitude) << c.degrees;
        EXPECT_EQ(nmeaLongitude(c.degrees), c.longitude) << c.degrees;
    }
    using namespace std::chrono;
    // One second before the new year, so that a single step changes the time, day, month and year
    // together.
    const sys_seconds t =
        sys_days{year{2026} / December / 31} + hours{23} + minutes{59} + seconds{59};
    EXPECT_EQ(nmeaTime(t), "235959.000");
    EXPECT_EQ(nmeaDate(t), "311226");
    EXPECT_EQ(nmeaTime(t + seconds{1}), "000000.000");
    EXPECT_EQ(nmeaDate(t + seconds{1}), "010127");
}

TEST(NmeaTrack, PairsOfFixesThatMoveCrossMidnightAndLoseTheFixAFewTimes) {
    struct Case {
        std::size_t fixes;
        std::uint64_t seed;
        int interval;
    };
    const std::vector<Case> cases = {
        {2, 1, 1},    {29, 2, 1},   {50, 3, 1},    {500, 1, 1}, {600, 1, 5},
        {1500, 8, 2}, {3000, 5, 1}, {240, 12, 60}, {400, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fixes) + " fixes, seed " + std::to_string(c.seed) +
                     ", every " + std::to_string(c.interval) + " s");
        const auto records = generateNmeaTrack(c.fixes, c.seed, c.interval);
        ASSERT_EQ(records.size(), 2 * c.fixes);
        const TrackFacts facts = checkTrack(records, c.interval);
        // Holds even for two fixes one second apart, where midnight has to fall between them.
        EXPECT_EQ(facts.midnights, 1u);
        EXPECT_GE(facts.invalidRuns, 1u) << "fixes flagged invalid";
        // Integer division: 29 fixes allow 0 + 1 = 1 invalid one, 500 allow 11 and 3000 allow 61.
        EXPECT_LE(facts.fixes - facts.validFixes, facts.fixes / 50 + 1) << "only a few";
        EXPECT_GE(facts.validFixes, 1u);
        if (c.fixes >= 30) {
            EXPECT_EQ(facts.invalidRuns, 2u) << "the start, and a lost fix on the way";
        }
        // Number of fixes times interval is about the length of the track in seconds. Tracks under
        // 500 s are not asked to have got anywhere.
        if (c.fixes * static_cast<std::size_t>(c.interval) >= 500) {
            EXPECT_GT(facts.metresTravelled, 100.0) << "the track moves";
            EXPECT_GT(facts.topSpeedKnots, 1.0);
        }
    }
    // Other tests here rebuild a track from its arguments and compare, which works only while the
    // same seed gives the same records.
    EXPECT_EQ(generateNmeaTrack(300, 4), generateNmeaTrack(300, 4));
    EXPECT_NE(generateNmeaTrack(300, 4), generateNmeaTrack(300, 5));
    EXPECT_TRUE(generateNmeaTrack(0, 1).empty());
}

TEST(NmeaTrack, SentencesOfAboutSeventyCharactersStayWholeInTheirBlocks) {
    const auto records = generateNmeaTrack(1000, 6);
    for (const auto& r : records) {
        // Picks out RMC sentences marked A and GGA sentences with fix quality 1. The rest are not
        // held to a length.
        if (r.find(",A,") != std::string::npos || r.find(",1,") != std::string::npos) {
            EXPECT_GE(r.size(), 60u) << r;
        }
    }
    for (const std::size_t blockBytes :
         {kMaxBlockBytes, std::size_t{2000}, std::size_t{300}, std::size_t{80}}) {
        SCOPED_TRACE("blocks of " + std::to_string(blockBytes));
        const TrackLog log(records, blockBytes);
        std::vector<std::string> unpacked;
        for (const auto& b : log.blocks()) {
            EXPECT_LE(b.bytes.size(), blockBytes);
            std::string text(b.bytes.begin(), b.bytes.end());
            std::stringstream in(text);
            std::size_t inBlock = 0;
            // getline counts the same number of records whether or not a separator follows the
            // last one.
            for (std::string s; std::getline(in, s, kRecordSeparator); ++inBlock) {
                unpacked.push_back(s);
            }
            EXPECT_EQ(inBlock, b.records);
            // The last block is known by its address and excused, as it holds just what was left
            // over.
            if (blockBytes == 2000 && &b != &log.blocks().back()) {
                EXPECT_GE(b.records, 25u) << "a full block";
            }
        }
        EXPECT_EQ(unpacked, records) << "no sentence cut or lost";
        std::string lines;
        for (const auto& r : records) {
            lines += r + "\r\n";
        }
        // The capture has CR LF after each record and must not depend on the block size.
        EXPECT_EQ(log.expectedCapture(), lines);
    }
}

TEST(TrackSource, NmeaByDefaultTheOlderRecordsWhenAskedAndAFileAsItIs) {
    const auto byDefault = startingRecords(parseOptions({}));
    EXPECT_EQ(byDefault, generateNmeaTrack(500, 1));
    EXPECT_EQ(startingRecords(parseOptions({"--generate", "40", "--seed", "3", "--interval", "5"})),
              generateNmeaTrack(40, 3, 5));

    const auto csv = startingRecords(parseOptions({"--records-shape", "csv", "--generate", "60"}));
    EXPECT_EQ(csv, generateCsvTrack(60, 1));
    // For CSV the number given to --generate is the number of records, while for NMEA it is the
    // number of fixes, each of two records.
    ASSERT_EQ(csv.size(), 60u);
    EXPECT_EQ(csv.front(), "2026-12-16,08:15:03,N52.37021,E004.89517,2.0m,5.0km/h");
    EXPECT_EQ(startingRecords(parseOptions({"--records-shape", "nmea", "--generate", "7"})),
              generateNmeaTrack(7, 1));

    const auto path = fs::path(::testing::TempDir()) / "track-source-records.txt";
    {
        // Binary mode keeps the bytes as written, so the file has one CR LF ending and two plain
        // LF ones. Both kinds must be stripped, and the sentence with the bad checksum must come
        // through unchanged. The inner block closes the file before it is read.
        std::ofstream out(path, std::ios::binary);
        out << "2026-12-16,08:15:03,N52.37021\r\n$GPGGA,bad*00\nfree text\n";
    }
    EXPECT_EQ(
        startingRecords(parseOptions({"--records", path.string()})),
        (std::vector<std::string>{"2026-12-16,08:15:03,N52.37021", "$GPGGA,bad*00", "free text"}));
    fs::remove(path);
}

TEST(NmeaTrack, TheDemosSampleTrackIsSuchALog) {
    const auto records = loadRecords(LOGGER_SIM_SAMPLE_TRACK);
    // 1200 records are 600 fixes, and at 5 s apart they cover about 50 minutes.
    ASSERT_EQ(records.size(), 1200u);
    const TrackFacts facts = checkTrack(records, 5);
    EXPECT_EQ(facts.midnights, 1u);
    EXPECT_EQ(facts.invalidRuns, 2u);
    EXPECT_GT(facts.metresTravelled, 1000.0);
}

// GPSBabel, an independent reader, finds a track point in every valid fix.
TEST(NmeaTrack, GpsBabelReadsEveryValidFix) {
    if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "gpsbabel is not installed (./test installs it)";
    }
    const auto records = generateNmeaTrack(700, 2, 2);
    const TrackFacts facts = checkTrack(records, 2);
    const fs::path dir = fs::path(::testing::TempDir()) / "logger-sim-gpsbabel";
    fs::create_directories(dir);
    {
        // The stream closes at the end of this block, so the whole capture is on disk before
        // gpsbabel opens it.
        std::ofstream out(dir / "capture.TXT", std::ios::binary);
        out << TrackLog(records, 2000).expectedCapture();
    }
    // The quotes keep a temporary path with spaces in one piece for the shell.
    const std::string command = "gpsbabel -i nmea -f '" + (dir / "capture.TXT").string() +
                                "' -o gpx -F '" + (dir / "track.gpx").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir / "track.gpx");
    const std::string gpx{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t points = 0;
    // Stepping at past the start of each match keeps find from returning the same one again.
    for (std::size_t at = 0; (at = gpx.find("<trkpt ", at)) != std::string::npos; ++at) {
        ++points;
    }
    EXPECT_EQ(points, facts.validFixes);
    EXPECT_EQ(points, 700u - 8u) << "four fixes before the satellites, four lost on the way";
    EXPECT_NE(gpx.find("<time>2026-12-18T00:00:00Z</time>"), std::string::npos)
        << "the day after, at midnight";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace trelvik::sim

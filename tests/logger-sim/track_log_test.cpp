/*
 * Checks that text records are packed into size-limited blocks joined by '|', and that the
 * expected capture is those blocks turned back into CRLF lines. Record files and generated tracks,
 * the two sources of records, are tested here too. One generated track is also packed, so the
 * small hand-written cases are backed by a run of 1000 records.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "track_generator.h"
#include "track_log.h"

namespace trelvik::sim {
namespace {

std::vector<std::string> blockTexts(const TrackLog& log) {
    std::vector<std::string> out;
    for (const auto& b : log.blocks()) {
        out.emplace_back(b.bytes.begin(), b.bytes.end());
    }
    return out;
}

TEST(TrackLog, PacksWholeRecordsAndCutsOnlyOverlongOnes) {
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::size_t blockBytes;
        std::vector<std::string> blocks;
    };
    // The limit counts separators: "aaa|bbb" is 7 bytes, so at 6 the second record moves to a new
    // block. An overlong record starts a new block even though "x" left room, and its tail takes
    // more records: "89", '|' and "y" make exactly 4.
    const std::vector<Case> cases = {
        {"exact fit", {"aaa", "bbb", "cc"}, 7, {"aaa|bbb", "cc"}},
        {"separator does not fit", {"aaa", "bbb"}, 6, {"aaa", "bbb"}},
        {"one byte blocks", {"ab", "c"}, 1, {"a", "b", "c"}},
        {"overlong record", {"x", "0123456789", "y"}, 4, {"x", "0123", "4567", "89|y"}},
        {"empty records dropped", {"", "a", ""}, 10, {"a"}},
        {"nothing", {}, 10, {}},
    };
    for (const auto& c : cases) {
        const TrackLog log(c.records, c.blockBytes);
        EXPECT_EQ(blockTexts(log), c.blocks) << c.name;
    }
    EXPECT_THROW(TrackLog({"a"}, 0), std::invalid_argument);
    EXPECT_THROW(TrackLog({"a"}, kMaxBlockBytes + 1), std::invalid_argument);
}

TEST(TrackLog, CaptureIsEveryBlockAsLinesInOrder) {
    const TrackLog log({"A|B", "C", "D"}, 5);
    // '|' inside a record splits it on the host too.
    EXPECT_EQ(log.expectedCapture(), "A\r\nB\r\nC\r\nD\r\n");
    // The length 9 is spelled out because a string built from the literal alone would stop at the
    // zero byte, which must come through unchanged.
    EXPECT_EQ(recordText(Bytes{'A', '|', '|', 'B', '|', 0x00}), std::string("A\r\n\r\nB\r\n\0", 9));

    const auto records = generateCsvTrack(1000, 4);
    const TrackLog big(records, 2000);
    std::string lines;
    for (const auto& r : records) {
        lines += r + "\r\n";
    }
    EXPECT_EQ(big.expectedCapture(), lines);
    for (const auto& b : big.blocks()) {
        EXPECT_LE(b.bytes.size(), 2000u);
    }
    EXPECT_EQ(big.recordCount(), 1000u);
}

TEST(TrackLog, LoadsOneRecordPerLineWhateverTheLineEnds) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "records-test.txt";
    {
        std::ofstream out(path, std::ios::binary);
        // Binary mode keeps these line ends as written. CRLF, LF and a lone CR each end a line;
        // empty lines vanish, but the three spaces count as a record.
        out << "one\r\ntwo\n\nthree\rfour\r\n\r\n   \nfive";
    }
    EXPECT_EQ(loadRecords(path.string()),
              (std::vector<std::string>{"one", "two", "three", "four", "   ", "five"}));
    std::filesystem::remove(path);
    EXPECT_THROW(loadRecords(path.string()), std::runtime_error);
}

TEST(TrackGenerator, DeterministicPlausibleFixesOneSecondApart) {
    // The track starts at second 29,703 of the day, so midnight falls at index 56,697. A track
    // shorter than that would fail the crossedMidnight check.
    const auto a = generateCsvTrack(60'000, 1);
    EXPECT_EQ(a, generateCsvTrack(60'000, 1));
    EXPECT_NE(generateCsvTrack(50, 2), generateCsvTrack(50, 3));
    EXPECT_EQ(a.front().substr(0, 20), "2026-12-16,08:15:03,");

    const std::regex fix(
        R"((\d{4})-(\d\d)-(\d\d),(\d\d):(\d\d):(\d\d),([NS])(\d\d\.\d{5}),([EW])(\d{3}\.\d{5}),(-?\d+\.\d)m,(\d+\.\d)km/h)");
    long prevSecond = -1;
    double prevLat = 0;
    double prevLon = 0;
    bool crossedMidnight = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(a[i], m, fix)) << a[i];
        const long second = std::stol(m[4]) * 3600 + std::stol(m[5]) * 60 + std::stol(m[6]);
        const double lat = std::stod(m[8]);
        const double lon = std::stod(m[10]);
        if (i > 0) {
            // The modulo lets 23:59:59 (86399) be followed by 0.
            ASSERT_EQ((prevSecond + 1) % 86400, second) << a[i];
            // No jumps: a second's travel stays within road speeds.
            ASSERT_LT(std::abs(lat - prevLat), 0.001) << a[i];
            ASSERT_LT(std::abs(lon - prevLon), 0.002) << a[i];
            if (second == 0) {
                crossedMidnight = true;
                EXPECT_EQ(a[i].substr(0, 10), "2026-12-17");
            }
        }
        prevSecond = second;
        prevLat = lat;
        prevLon = lon;
    }
    EXPECT_TRUE(crossedMidnight);
}

}  // namespace
}  // namespace trelvik::sim

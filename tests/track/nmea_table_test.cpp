// The hostile lines and the rules of the track, in one table: each row is a capture and the
// points and counts it must give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea_lines.h"
#include "track/track.h"

namespace {

using namespace track;

// The points as text: "|" where a segment begins, then "lat lon time [e… s… h… k… c…]".
class TRecorder : public ITrackSink {
public:
    // One entry for each recorded event, in order of arrival, so a single vector comparison checks
    // the points, their order and where segments begin.
    std::vector<std::string> items;
    void BeginSegment() override { items.push_back("|"); }
    void AddPoint(const TTrackPoint& p) override {
        std::string text;
        // Nine decimals, so a change of a thousandth of a minute shows: 4807.039 is 48 + 7.039/60
        // degrees and reads "48.117316667", against "48.117300000" for 4807.038.
        AppendNanodegrees(text, p.latitude);
        text += ' ';
        AppendNanodegrees(text, p.longitude);
        text += ' ';
        if (p.date) {
            // The fraction of a second is written without trailing zeros: 123519.50 on 230394
            // reads "1994-03-23T12:35:19.5Z".
            AppendIsoUtc(text, *p.date, p.time);
        } else {
            // Stands for the date and the time together; the time of an undated point is not
            // shown, so a row cannot check it.
            text += "nodate";
        }
        // The tags come in this fixed order whichever sentence supplied the value. That is why an
        // RMC followed by its GGA and the same pair reversed can expect identical text.
        Optional(text, " e", p.altitude_m);
        if (p.satellites) {
            // Written as a number, so the field "08" reads "s8".
            text += " s" + std::to_string(*p.satellites);
        }
        Optional(text, " h", p.hdop);
        Optional(text, " k", p.speed_knots);
        Optional(text, " c", p.course_degrees);
        // Only a builder told to keep invalid fixes should let this suffix appear; in the other
        // rows such a point must be absent altogether.
        if (!p.valid) {
            text += " invalid";
        }
        items.push_back(text);
    }
    // Records nothing: the next "|" or the closing "end" already shows where a segment stopped. A
    // missing or doubled EndSegment would therefore go unnoticed by these tests.
    void EndSegment() override {}
    // Makes the call to Finish visible, so a sink that is finished twice, too early or not at all
    // fails the comparison.
    void Finish() override { items.push_back("end"); }

private:
    // An absent value leaves no tag at all, which keeps an empty field apart from a zero one. The
    // row with empty optional fields relies on this: its point ends right after the time.
    static void Optional(std::string& text, const char* tag, const std::optional<TFixed>& value) {
        if (value) {
            text += tag;
            AppendFixed(text, *value);
        }
    }
};

// The counts that are not zero, as "fix=2 bad=1 …".
std::string CountsText(const TTrackCounts& c) {
    // Looked up by the index of the line kind, so the names must stand in the same order as the
    // counts in `lines`, with one for every index below kLineKindCount. A new kind needs its name
    // here too.
    static const char* const kNames[] = {"fix",    "other",     "notnmea", "truncated",
                                         "badsum", "malformed", "toolong"};
    std::string text;
    // The separator goes in front of every entry but the first, so the text has no stray blank and
    // can be compared exactly. With no counts at all it is empty.
    auto add = [&](const char* name, uint64_t n) {
        if (n) {
            text += (text.empty() ? "" : " ") + std::string(name) + "=" + std::to_string(n);
        }
    };
    for (int i = 0; i < kLineKindCount; ++i) {
        add(kNames[i], c.lines[static_cast<size_t>(i)]);
    }
    // These two count points, not lines, and come on top of the line kinds. In
    // EitherSentenceMakesThePointInvalid four sentences merge in pairs into two points, both
    // invalid, which gives "fix=4 invalid=2".
    add("invalid", c.invalid_fixes);
    add("nodate", c.points_without_date);
    return text;
}

// One row of the table. `lines` is in the form that Capture takes: '@' asks for a '$' and a
// correct checksum, while a line written with '$' keeps the checksum it has, wrong or missing as
// the case needs. `counts` is in the form of CountsText, so a count that is left out is expected
// to be zero.
struct TCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> points;  // without the trailing "end"
    const char* counts;
    // Last and with a default, so that only the row that keeps invalid fixes has to name it.
    bool keep_invalid = false;
};

// Must stay above kCases, which copies it: objects at namespace scope in one file are initialised
// in the order in which they stand.
const std::string kLongLine(2000, 'x');

// Munich-ish: 4807.038,N,01131.000,E is 48.1173 11.516666667.
const std::vector<TCase> kCases = {
    {"RmcThenGgaSameTimeAreOnePoint",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
      "@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z e545.4 s8 h0.9 k22.4 c84.4"},
     "fix=2"},
    {"GgaThenRmcSameTimeAreOnePoint",
     {"@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z e545.4 s8 h0.9 k22.4 c84.4"},
     "fix=2"},
    {"WrongChecksumIsSkipped",
     {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B",
      "@GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:20Z k22.4 c84.4"},
     "fix=1 badsum=1"},
    {"LowerCaseChecksumIsRead",
     {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z k22.4 c84.4"},
     "fix=1"},
    {"TruncatedSentencesAreSkipped",
     {"$GPGGA,123519,4807.038,N,01131.0", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4*6",
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"},
     {},
     "truncated=3"},
    {"SentenceCutByABlockEndIsTwoSkippedLines",
     {"$GPRMC,1235", "19,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", ""},
     {},
     "notnmea=1 truncated=1"},
    {"LinesThatAreNotNmea",
     {"hello", "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
      "1994-03-23,12:35:19,48.1173,11.5167",
      std::string("$GPRMC,1\0"
                  "23519*00",
                  17)},
     {},
     "notnmea=4"},
    {"LongerThanAnySentence",
     {kLongLine, "@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z"},
     "fix=1 toolong=1"},
    {"OtherSentencesAreCountedNotUsed",
     {"@GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45",
      "@PGRME,15.0,M,45.0,M,25.0,M", "@GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"},
     {},
     "other=3"},
    {"EmptyOptionalFieldsStayEmpty",
     {"@GPGGA,123519,4807.038,N,01131.000,E,1,,,,,,,,",
      "@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z"},
     "fix=2"},
    {"ValidFixWithoutPositionIsMalformed",
     {"@GPRMC,123519,A,,,,,022.4,084.4,230394,003.1,W",
      "@GPGGA,123519,,,,,1,08,0.9,545.4,M,46.9,M,,"},
     {},
     "malformed=2"},
    {"MissingHemisphereIsMalformed",
     {"@GPRMC,123519,A,4807.038,,01131.000,E,022.4,084.4,230394,003.1,W",
      "@GPRMC,123519,A,4807.038,N,01131.000,X,022.4,084.4,230394,003.1,W"},
     {},
     "malformed=2"},
    {"FieldsOutOfRangeAreMalformed",
     {"@GPRMC,123519,A,4860.000,N,01131.000,E,022.4,084.4,230394,003.1,W",   // minute 60
      "@GPRMC,123519,A,9000.001,N,01131.000,E,022.4,084.4,230394,003.1,W",   // past the pole
      "@GPRMC,123519,A,4807.038,N,18000.001,E,022.4,084.4,230394,003.1,W",   // past 180
      "@GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,310294,003.1,W",   // 31 February
      "@GPRMC,126019,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",   // minute 60
      "@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4x,M,46.9,M,,",     // trailing garbage
      "@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,F,46.9,M,,",      // feet, not metres
      "@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9",                       // too few fields
      "@GPRMC,123519,X,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",   // status X
      "@GPRMC,123519,A,48.07038,N,01131.000,E,022.4,084.4,230394,003.1,W"},  // degrees, not ddmm
     {},
     "malformed=10"},
    {"PoleAndAntimeridianAreInRange",
     {"@GPRMC,123519,A,9000.000,S,18000.000,W,,,230394,,"},
     {"|", "-90.000000000 -180.000000000 1994-03-23T12:35:19Z"},
     "fix=1"},
    {"SouthernAndWesternHemispheresAreNegative",
     {"@GPRMC,123519,A,3352.128,S,15112.558,E,,,230394,,",   // Sydney
      "@GPRMC,123520,A,4042.768,N,07400.360,W,,,230394,,",   // New York
      "@GPRMC,123521,A,2254.408,S,04310.392,W,,,230394,,"},  // Rio de Janeiro
     {"|", "-33.868800000 151.209300000 1994-03-23T12:35:19Z",
      "40.712800000 -74.006000000 1994-03-23T12:35:20Z",
      "-22.906800000 -43.173200000 1994-03-23T12:35:21Z"},
     "fix=3"},
    {"FullPrecisionIsKeptAndRoundedOnce",
     // 7.0381234567' = 0.117302057611…°; 31.00000005' = 0.516666667500°, which rounds up.
     {"@GNRMC,123519,A,4807.0381234567,N,01131.00000005,W,,,230394,,"},
     {"|", "48.117302058 -11.516666668 1994-03-23T12:35:19Z"},
     "fix=1"},
    {"MixedTalkersMergeByTime",
     {"@GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
      "@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GLGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GARMC,123521,A,4807.038,N,01131.000,E,,,230394,,",
      "@GBRMC,123522,A,4807.038,N,01131.000,E,,,230394,,",
      "@BDGGA,123523,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z e545.4 s8 h0.9 k22.4 c84.4",
      "48.117300000 11.516666667 1994-03-23T12:35:20Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 1994-03-23T12:35:21Z",
      "48.117300000 11.516666667 1994-03-23T12:35:22Z",
      "48.117300000 11.516666667 1994-03-23T12:35:23Z e545.4 s8 h0.9"},
     "fix=6"},
    {"FractionOfASecondIsKept",
     {"@GPRMC,123519.50,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPGGA,123519.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,123519.75,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19.5Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 1994-03-23T12:35:19.75Z e545.4 s8 h0.9"},
     "fix=3"},
    {"SameKindTwiceForOneTimeIsTwoPoints",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPRMC,123519,A,4807.039,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z",
      "48.117316667 11.516666667 1994-03-23T12:35:19Z"},
     "fix=2"},
    {"NoDateAtAllIsWrittenWithoutOne",
     {"@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 nodate e545.4 s8 h0.9"},
     "fix=1 nodate=1"},
    {"GgaBeforeTheFirstDateTakesItBackAcrossMidnight",
     {"@GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,000001,A,4807.038,N,01131.000,E,,,010127,,"},
     {"|", "48.117300000 11.516666667 2026-12-31T23:59:59Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2027-01-01T00:00:00Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2027-01-01T00:00:01Z"},
     "fix=3"},
    {"DayRollsOverAtMidnight",
     {"@GPRMC,235959,A,4807.038,N,01131.000,E,,,280228,,",
      "@GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",  // leap day
      "@GPGGA,000000.5,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,235959,A,4807.038,N,01131.000,E,,,311299,,",  // another date: the RMC's counts
      "@GPGGA,000001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 2028-02-28T23:59:59Z",
      "48.117300000 11.516666667 2028-02-29T00:00:00Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2028-02-29T00:00:00.5Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 1999-12-31T23:59:59Z",
      "48.117300000 11.516666667 2000-01-01T00:00:01Z e545.4 s8 h0.9"},
     "fix=5"},
    {"ALateSentenceIsNotANewDay",
     {"@GPRMC,120001,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:00:01Z",
      "48.117300000 11.516666667 1994-03-23T12:00:00Z e545.4 s8 h0.9"},
     "fix=2"},
    {"InvalidFixesAreLeftOutAndSplitTheTrack",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,", "@GPRMC,123520,V,,,,,,,230394,,",
      "@GPGGA,123521,,,,,0,00,,,M,,M,,", "@GPRMC,123522,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z", "|",
      "48.117300000 11.516666667 1994-03-23T12:35:22Z"},
     "fix=4 invalid=2"},
    {"EitherSentenceMakesThePointInvalid",
     {"@GPRMC,123519,V,4807.038,N,01131.000,E,,,230394,,",
      "@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,123520,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,123520,A,4807.038,N,01131.000,E,,,230394,,"},
     {},
     "fix=4 invalid=2"},
    {"InvalidFixesKeptOnRequest",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPRMC,123520,V,4807.038,N,01131.000,E,,,230394,,", "@GPRMC,123521,V,,,,,,,230394,,",
      "@GPRMC,123522,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z",
      "48.117300000 11.516666667 1994-03-23T12:35:20Z invalid", "|",
      "48.117300000 11.516666667 1994-03-23T12:35:22Z"},
     "fix=4 invalid=2",
     true},
    {"BlankLinesBetweenBlocksAreNoSkips",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,", "", "",
      "@GPRMC,123520,A,4807.038,N,01131.000,E,,,230394,,", ""},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z",
      "48.117300000 11.516666667 1994-03-23T12:35:20Z"},
     "fix=2"},
};

// GoogleTest finds this by the argument's type and prints the row's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const TCase& c, std::ostream* out) {
    *out << c.name;
}

// Holds no state; each test makes its own sinks and builders, so rows cannot affect one another.
class NmeaTable : public testing::TestWithParam<TCase> {};

// Runs each row twice, once as a single block and once a byte at a time, and wants the same points
// and counts from both.
TEST_P(NmeaTable, GivesThePointsAndCounts) {
    const TCase& c = GetParam();
    // Each entry gets its CR LF here, so an empty string in a row becomes a blank line and not
    // nothing.
    const std::string capture = Capture(c.lines);
    TRecorder whole;
    // The sink is declared before its builder and so is destroyed after it.
    TTrackBuilder builder(whole, {c.keep_invalid});
    builder.Feed(capture);
    // Has to come before anything is compared: a point may still be held back for a second
    // sentence of the same time, or for a date. The row with a lone GGA gets its "nodate" point
    // only because the builder is told that no more will come.
    builder.Finish();
    std::vector<std::string> expected = c.points;
    // A row without points thus expects exactly {"end"}, and a segment opened for nothing would
    // show as a stray "|".
    expected.push_back("end");
    EXPECT_EQ(whole.items, expected);
    EXPECT_EQ(CountsText(builder.Counts()), c.counts);

    // The same bytes a byte at a time, as blocks may cut them anywhere.
    TRecorder pieces;
    // A fresh builder and sink, since the first pair already carries the dates, counts and points
    // of the whole capture.
    TTrackBuilder piecewise(pieces, {c.keep_invalid});
    // This puts a block boundary at every possible place, including inside a checksum and between
    // CR and LF.
    for (const char byte : capture) {
        // The view covers a loop variable that is gone after this pass, so the builder has to copy
        // what it keeps of an unfinished line.
        piecewise.Feed(std::string_view(&byte, 1));
    }
    piecewise.Finish();
    // Compared with the first run and not with the row, so a failure here alone points to the
    // joining of blocks and not to the rules of the track.
    EXPECT_EQ(pieces.items, whole.items);
    EXPECT_EQ(CountsText(piecewise.Counts()), c.counts);
}

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, NmeaTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.name; });

// WithChecksum adds no CR LF, unlike Capture, so the sentence is still an open line when Feed
// returns. Finish must first read that line, then give out its point, and only then end the sink.
TEST(TrackBuilder, LastLineWithoutLineEndIsRead) {
    TRecorder recorder;
    TTrackBuilder builder(recorder);
    builder.Feed(WithChecksum("GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,"));
    builder.Finish();
    EXPECT_EQ(recorder.items, (std::vector<std::string>{
                                  "|", "48.117300000 11.516666667 1994-03-23T12:35:19Z", "end"}));
}

// Points waiting for a date are bounded: past the limit the oldest go out without one.
TEST(TrackBuilder, WaitingForADateIsBounded) {
    // Sends more undated GGA points than may wait, then one RMC with a date, and checks which
    // points got that date.
    TRecorder recorder;
    TTrackBuilder builder(recorder);
    // How many points go over the limit, and so how many of the oldest must come out undated.
    const size_t extra = 5;
    for (size_t i = 0; i < kMaxPointsWaitingForDate + extra; ++i) {
        char time[16];
        // Turns the index into hhmmss, one second apart: 3725 gives 010205. The times are valid
        // and earlier than the RMC's 235959 only while the limit plus `extra` stays below 86400,
        // the seconds of a day.
        std::snprintf(time, sizeof time, "%02zu%02zu%02zu", i / 3600, i / 60 % 60, i % 60);
        // AddLine takes one line without its CR LF, so this test leaves out the splitting that
        // Feed does.
        builder.AddLine(WithChecksum(std::string("GPGGA,") + time +
                                     ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    }
    // Later than every GGA above, so no midnight lies between them and the points still waiting
    // all take this same date, 23 March 1994.
    builder.AddLine(WithChecksum("GPRMC,235959,A,4807.038,N,01131.000,E,,,230394,,"));
    builder.Finish();
    // The one more is the RMC's own point, as its time matches no GGA. The sum also shows that
    // points pushed out by the limit are written, not lost.
    EXPECT_EQ(builder.Counts().points, kMaxPointsWaitingForDate + extra + 1);
    EXPECT_EQ(builder.Counts().points_without_date, extra);
    // Entry 0 is the "|" of the segment, so the oldest point, index 0, is entry 1.
    EXPECT_NE(recorder.items[1].find("nodate"), std::string::npos);
    // The first point that could still wait: with `extra` at 5 this is entry 6, made from index 5,
    // at 00:00:05. The text looked for stops before the last digit, so it also fits another small
    // `extra`.
    EXPECT_NE(recorder.items[extra + 1].find("1994-03-23T00:00:0"), std::string::npos);
}

// Feeds one line of each kind named below and compares the whole summary, wording and order
// included.
TEST(TrackSummary, NamesEveryKindThatOccurred) {
    TRecorder recorder;
    TTrackBuilder builder(recorder);
    // Seven lines for seven sentences of the summary: a good RMC, a wrong checksum, no NMEA, a cut
    // sentence, status V, hemisphere X, and a GSA. No line is too long and no point lacks a date,
    // so neither may be mentioned.
    builder.Feed(Capture({"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,",
                          "$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,*00", "junk",
                          "$GPGGA,1235", "@GPRMC,123520,V,,,,,,,230394,,",
                          "@GPRMC,123521,A,4807.038,X,01131.000,E,,,230394,,", "@GPGSA,A,3"}));
    builder.Finish();
    // The order is the summary's own and not that of the capture, where the line that is not NMEA
    // comes before the truncated one. Every count is 1, so it is the singular wording that is
    // compared.
    const std::vector<std::string> expected = {
        "1 point written in 1 segment",
        "1 invalid fix left out (RMC status V or GGA quality 0)",
        "1 line skipped: wrong checksum",
        "1 line skipped: truncated, no checksum at the end",
        "1 line skipped: malformed RMC or GGA fields",
        "1 line skipped: not NMEA",
        "1 other sentence not used (neither RMC nor GGA)",
    };
    EXPECT_EQ(DescribeCounts(builder.Counts()), expected);
}

}  // namespace

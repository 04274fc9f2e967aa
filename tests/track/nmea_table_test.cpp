// The hostile lines and the rules of the track, in one table: each row is a capture and the
// points and counts it must give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea_lines.h"
#include "track/track.h"

namespace {

using namespace track;

// The points as text: "|" where a segment begins, then "lat lon time [e… s… h… k… c…]", and
// with fix_types " f" and the GPX fix name ("f-" for none).
class TRecorder : public ITrackSink {
public:
    // With the flag off, the text has no " f" part at all, so rows that don't ask for fix names
    // can leave it out of their expected points.
    explicit TRecorder(bool fix_types = false) : fix_types_(fix_types) {}
    // One entry per call in the order of the calls, so comparing the whole vector checks the
    // sequence as well as the contents. EndSegment alone adds nothing.
    std::vector<std::string> items;
    // The mark stands as an entry of its own. A valid fix, an invalid one and another valid one
    // thus give "|", point, "|", point.
    void BeginSegment() override { items.push_back("|"); }
    // Turns a point into one line of text. An absent value adds nothing while a zero is written
    // out, so the rows can tell a speed of "k0.0" from no speed at all. The order of the parts is
    // fixed, and the expected strings must follow it.
    void AddPoint(const TTrackPoint& p) override {
        std::string text;
        // Nine decimals, which is a nanodegree. NMEA gives degrees and minutes run together:
        // 4807.038 is 48 degrees and 7.038 minutes, 7.038 / 60 = 0.1173, hence "48.117300000".
        AppendNanodegrees(text, p.latitude);
        text += ' ';
        AppendNanodegrees(text, p.longitude);
        text += ' ';
        if (p.date) {
            // Whole seconds come out without a fraction and a fraction without its trailing zeros:
            // 020935.000 ends in "02:09:35Z" and 123519.50 in "12:35:19.5Z".
            AppendIsoUtc(text, *p.date, p.time);
        } else {
            // The time of day is dropped along with the date, so a row that expects "nodate" says
            // nothing about the point's time.
            text += "nodate";
        }
        Optional(text, " e", p.altitude_m);
        // A plain count, not a decimal: the field "08" is written as "s8". A count of zero would
        // still show, as "s0", because the test is for presence.
        if (p.satellites) {
            text += " s" + std::to_string(*p.satellites);
        }
        Optional(text, " h", p.hdop);
        // Speed and course come from RMC, altitude, satellites and hdop from GGA or GNS. A point
        // that carries both groups, such as "e545.4 s8 h0.9 k22.4 c84.4", therefore shows that two
        // sentences of one time were merged.
        Optional(text, " k", p.speed_knots);
        Optional(text, " c", p.course_degrees);
        // Seen just in rows with keep_invalid set; otherwise the builder leaves such fixes out
        // before they reach the sink.
        if (!p.valid) {
            text += " invalid";
        }
        if (fix_types_) {
            // The name may be null when there is no fix type to write. The "-" stands in for it,
            // since a std::string must not be built from a null pointer.
            const char* fix = GpxFixName(p);
            text += std::string(" f") + (fix ? fix : "-");
        }
        items.push_back(text);
    }
    // The end of a segment leaves no entry. The tables check where segments begin, and the next
    // "|" or the final "end" closes the one before.
    void EndSegment() override {}
    // Leaves a mark so that a second Finish, or a point sent after it, changes the items and fails
    // the comparison.
    void Finish() override { items.push_back("end"); }

private:
    bool fix_types_;
    // Writes the tag and the value together or neither. The decimals stay as the sentence gave
    // them while leading zeros go: "022.4" becomes "22.4", and "268.0" keeps its zero.
    static void Optional(std::string& text, const char* tag, const std::optional<TFixed>& value) {
        if (value) {
            text += tag;
            AppendFixed(text, *value);
        }
    }
};

// The counts that are not zero, as "used=2 bad=1 …".
std::string CountsText(const TTrackCounts& c) {
    // Indexed by the kind of line, so the order must follow the order of the kinds in
    // TTrackCounts::lines, and there must be a name for each of the kLineKindCount kinds. A new
    // kind needs its name here at the same position, or the loop below reads past the array.
    static const char* const kNames[] = {"used",   "other",     "notnmea", "truncated",
                                         "badsum", "malformed", "toolong"};
    std::string text;
    // Leaving out zeros keeps the rows short and still strict: a count that a row does not mention
    // must be zero, because any other value would add text and break the comparison.
    auto add = [&](const char* name, uint64_t n) {
        if (n) {
            text += (text.empty() ? "" : " ") + std::string(name) + "=" + std::to_string(n);
        }
    };
    // Each input line falls under one kind, apart from blank lines, which show up in none of these
    // counts. Binary data can split one line into several pieces that are counted separately.
    for (int i = 0; i < kLineKindCount; ++i) {
        add(kNames[i], c.lines[static_cast<size_t>(i)]);
    }
    // Counts fixes, not sentences. In EitherSentenceMakesThePointInvalid four sentences make two
    // fixes, each with one sentence that denies it, which gives "used=4 invalid=2".
    add("invalid", c.invalid_fixes);
    // Counted when a point goes out undated. A point that gets its date later from an RMC or ZDA
    // does not appear here.
    add("nodate", c.points_without_date);
    // The sentences of a leap second are still "used": 235960 and 235960.5 beside two ordinary
    // fixes give "used=4 leap=2".
    add("leap", c.leap_seconds);
    // A date that goes back counts as well as a time: the step from 2028-02-29 to 1999-12-31 in
    // DayRollsOverAtMidnight gives "back=1" and a new segment. Passing midnight without a new date
    // does not.
    add("back", c.clock_steps_back);
    return text;
}

// A row is filled by position, so one that needs fix_types must also write out keep_invalid, as in
// "false, true". Rows that need neither stop after the counts.
struct TCase {
    // Becomes the last part of the test's name. GoogleTest accepts just letters, digits and
    // underscores there, and two rows of one table must not share a name.
    const char* name;
    // Passed through Capture: '@' asks for a correct checksum, while a line that starts with '$'
    // goes in as written, which is how wrong, lower-case and missing checksums are given. An empty
    // string becomes a bare line end.
    std::vector<std::string> lines;
    std::vector<std::string> points;  // without the trailing "end"
    // Must match CountsText to the letter: its names, its order and single spaces between the
    // parts.
    const char* counts;
    // Lets invalid fixes that have a position through to the sink, marked " invalid". One without
    // a position is still left out and still splits the track, and both kinds are counted: see
    // InvalidFixesKeptOnRequest, where 12:35:20 is kept and 12:35:21 brings a "|".
    bool keep_invalid = false;
    // Changes what the recorder writes and not what the builder does.
    bool fix_types = false;
};

// With a '$' in front this counts as "toolong"; without one it is merely "notnmea". It has to be
// defined above kCases, which copies it during initialisation, and globals of one source file are
// initialised from top to bottom.
const std::string kLongLine(2000, 'x');

// Munich-ish: 4807.038,N,01131.000,E is 48.1173 11.516666667.
const std::vector<TCase> kCases = {
    {"RmcThenGgaSameTimeAreOnePoint",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
      "@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z e545.4 s8 h0.9 k22.4 c84.4"},
     "used=2"},
    {"GgaThenRmcSameTimeAreOnePoint",
     {"@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z e545.4 s8 h0.9 k22.4 c84.4"},
     "used=2"},
    {"WrongChecksumIsSkipped",
     {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B",
      "@GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:20Z k22.4 c84.4"},
     "used=1 badsum=1"},
    {"LowerCaseChecksumIsRead",
     {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z k22.4 c84.4"},
     "used=1"},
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
     {"$" + kLongLine, "@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,", kLongLine},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z"},
     "used=1 notnmea=1 toolong=1"},
    {"OtherSentencesAreCountedNotUsed",
     {"@GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45",
      "@PGRME,15.0,M,45.0,M,25.0,M", "@GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"},
     {},
     "other=3"},
    {"EmptyOptionalFieldsStayEmpty",
     {"@GPGGA,123519,4807.038,N,01131.000,E,1,,,,,,,,",
      "@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z"},
     "used=2"},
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
     "used=1"},
    {"SouthernAndWesternHemispheresAreNegative",
     {"@GPRMC,123519,A,3352.128,S,15112.558,E,,,230394,,",   // Sydney
      "@GPRMC,123520,A,4042.768,N,07400.360,W,,,230394,,",   // New York
      "@GPRMC,123521,A,2254.408,S,04310.392,W,,,230394,,"},  // Rio de Janeiro
     {"|", "-33.868800000 151.209300000 1994-03-23T12:35:19Z",
      "40.712800000 -74.006000000 1994-03-23T12:35:20Z",
      "-22.906800000 -43.173200000 1994-03-23T12:35:21Z"},
     "used=3"},
    {"FullPrecisionIsKeptAndRoundedOnce",
     // 7.0381234567' = 0.117302057611…°; 31.00000005' = 0.516666667500°, which rounds up.
     {"@GNRMC,123519,A,4807.0381234567,N,01131.00000005,W,,,230394,,"},
     {"|", "48.117302058 -11.516666668 1994-03-23T12:35:19Z"},
     "used=1"},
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
     "used=6"},
    {"FractionOfASecondIsKept",
     {"@GPRMC,123519.50,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPGGA,123519.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,123519.75,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19.5Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 1994-03-23T12:35:19.75Z e545.4 s8 h0.9"},
     "used=3"},
    {"ARepeatWithinACycleChangesNothing",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPRMC,123519,A,4807.039,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z"},
     "used=2"},
    {"NoDateAtAllIsWrittenWithoutOne",
     {"@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 nodate e545.4 s8 h0.9"},
     "used=1 nodate=1"},
    {"GgaBeforeTheFirstDateTakesItBackAcrossMidnight",
     {"@GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,000001,A,4807.038,N,01131.000,E,,,010127,,"},
     {"|", "48.117300000 11.516666667 2026-12-31T23:59:59Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2027-01-01T00:00:00Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2027-01-01T00:00:01Z"},
     "used=3"},
    {"DayRollsOverAtMidnight",
     {"@GPRMC,235959,A,4807.038,N,01131.000,E,,,280228,,",
      "@GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",  // leap day
      "@GPGGA,000000.5,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,235959,A,4807.038,N,01131.000,E,,,311299,,",  // another date: the RMC's counts
      "@GPGGA,000001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 2028-02-28T23:59:59Z",
      "48.117300000 11.516666667 2028-02-29T00:00:00Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2028-02-29T00:00:00.5Z e545.4 s8 h0.9", "|",
      "48.117300000 11.516666667 1999-12-31T23:59:59Z",
      "48.117300000 11.516666667 2000-01-01T00:00:01Z e545.4 s8 h0.9"},
     "used=5 back=1"},
    {"TimeGoingBackIsANewSegmentNotANewDay",
     {"@GPRMC,120001,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,120001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:00:01Z", "|",
      "48.117300000 11.516666667 1994-03-23T12:00:00Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 1994-03-23T12:00:01Z e545.4 s8 h0.9"},
     "used=3 back=1"},
    {"InvalidFixesAreLeftOutAndSplitTheTrack",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,", "@GPRMC,123520,V,,,,,,,230394,,",
      "@GPGGA,123521,,,,,0,00,,,M,,M,,", "@GPRMC,123522,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z", "|",
      "48.117300000 11.516666667 1994-03-23T12:35:22Z"},
     "used=4 invalid=2"},
    {"EitherSentenceMakesThePointInvalid",
     {"@GPRMC,123519,V,4807.038,N,01131.000,E,,,230394,,",
      "@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,123520,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,123520,A,4807.038,N,01131.000,E,,,230394,,"},
     {},
     "used=4 invalid=2"},
    {"InvalidFixesKeptOnRequest",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPRMC,123520,V,4807.038,N,01131.000,E,,,230394,,", "@GPRMC,123521,V,,,,,,,230394,,",
      "@GPRMC,123522,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z",
      "48.117300000 11.516666667 1994-03-23T12:35:20Z invalid", "|",
      "48.117300000 11.516666667 1994-03-23T12:35:22Z"},
     "used=4 invalid=2",
     true},
    {"BlankLinesBetweenBlocksAreNoSkips",
     {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,", "", "",
      "@GPRMC,123520,A,4807.038,N,01131.000,E,,,230394,,", ""},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z",
      "48.117300000 11.516666667 1994-03-23T12:35:20Z"},
     "used=2"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TCase. A
// failure then shows the row's name instead of a dump of the struct's bytes.
void PrintTo(const TCase& c, std::ostream* out) {
    *out << c.name;
}

// Shared by the two tables below: each INSTANTIATE_TEST_SUITE_P runs the same test body over its
// own rows.
class NmeaTable : public testing::TestWithParam<TCase> {};

// Runs a row twice, once with the capture in one block and once byte by byte. The first run is
// held against the row, the second against the first, so the log shows whether a rule is wrong or
// just the handling of cut blocks.
TEST_P(NmeaTable, GivesThePointsAndCounts) {
    const TCase& c = GetParam();
    const std::string capture = Capture(c.lines);
    TRecorder whole(c.fix_types);
    // The builder writes into the recorder while it works, so the recorder is declared first and
    // outlives it.
    TTrackBuilder builder(whole, {c.keep_invalid});
    builder.Feed(capture);
    // Must come before the comparisons. The builder holds a point back while another sentence of
    // the same time may add to it, and while a date may still come. In
    // NoDateAtAllIsWrittenWithoutOne the single point has neither a successor nor a date to
    // release it.
    builder.Finish();
    std::vector<std::string> expected = c.points;
    // The closing mark is added here for all rows, which is why the tables leave it out.
    expected.push_back("end");
    EXPECT_EQ(whole.items, expected);
    // Read after Finish, since a last point without a date is counted as such only when it goes
    // out.
    EXPECT_EQ(CountsText(builder.Counts()), c.counts);

    // The same bytes a byte at a time, as blocks may cut them anywhere.
    TRecorder pieces(c.fix_types);
    // A fresh builder, because the date, the open cycle and the last fix dimension carry over from
    // sentence to sentence and would colour a second pass.
    TTrackBuilder piecewise(pieces, {c.keep_invalid});
    // This puts a cut at every possible place: between CR and LF, between the two dollars of "$$",
    // inside a checksum. Each view points at a loop variable that is gone in the next round, so
    // Feed has to copy whatever it keeps of an unfinished line.
    for (const char byte : capture) {
        piecewise.Feed(std::string_view(&byte, 1));
    }
    piecewise.Finish();
    // Compared with the first run and not with the row, so that a difference here means the
    // cutting alone changed the result.
    EXPECT_EQ(pieces.items, whole.items);
    EXPECT_EQ(CountsText(piecewise.Counts()), c.counts);
}

// The prefix keeps the two tables apart in test names, so a row here may share its name with one
// in the receivers' table.
INSTANTIATE_TEST_SUITE_P(Lines, NmeaTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.name; });

// What real receivers send, one row per way it went wrong before: constellations' own
// sentences in one cycle, line ends, leap seconds, the antimeridian, the fix type, "$$", long
// sentences, ZDA dates, GLL and GNS, and sentences glued to binary data.
const std::string kGsaLong =
    "@GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,13,14,15,16,17,18,19,20,1.0,0.8,0.6,1";

// Two rows to trace. In the first, the cycle of 02:09:36 has GGAs with 3, 9 and 2 satellites, and
// the point takes position, altitude and count from the one with 9, neither the first nor the
// last. In the last, "notnmea=5" counts pieces, not lines: the eight bytes in front, the four
// bytes before the lone '$', that '$' with the byte after it, and the junk on either side of the
// final sentence.
const std::vector<TCase> kReceiverCases = {
    {"AGgaPerConstellationIsOnePointWithTheFixsSatellites",
     {"@GPGGA,020935.000,4404.1351,N,12118.8556,W,1,08,0.9,1123.9,M,-19.6,M,,0000",
      "@GLGGA,020935.000,4404.1351,N,12118.8556,W,1,02,0.9,1123.9,M,-19.6,M,,0000",
      "@GNRMC,020935.000,A,4404.1351,N,12118.8556,W,0.04,359.11,050219,,,A",
      "@GAGGA,020936.000,4404.1352,N,12118.8556,W,1,03,0.9,1123.9,M,-19.6,M,,0000",
      "@GPGGA,020936.000,4404.1351,N,12118.8557,W,1,09,0.9,1123.8,M,-19.6,M,,0000",
      "@GLGGA,020936.000,4404.1351,N,12118.8557,W,1,02,0.9,1123.9,M,-19.6,M,,0000",
      "@GNRMC,020936.000,A,4404.1351,N,12118.8557,W,0.04,359.11,050219,,,A",
      "@GNRMC,020936.000,A,4404.1351,N,12118.8557,W,0.04,359.11,050219,,,A"},
     {"|", "44.068918333 -121.314260000 2019-02-05T02:09:35Z e1123.9 s8 h0.9 k0.04 c359.11",
      "44.068918333 -121.314261667 2019-02-05T02:09:36Z e1123.8 s9 h0.9 k0.04 c359.11"},
     "used=8"},
    {"ACombinedTalkersSentenceIsTakenOverTheGpsOne",
     {"@GPGGA,043539.00,4333.190206,N,00127.618380,E,1,05,1.3,250.8,M,50.0,M,,",
      "@GAGGA,043539.00,4333.190206,N,00127.618380,E,1,01,1.3,250.8,M,50.0,M,,",
      "@GNGNS,043539.00,4333.190206,N,00127.618380,E,AAAAN,14,1.3,250.8,50.0,,,V",
      "@GPRMC,043539.00,A,4333.190206,N,00127.618380,E,0.0,,040925,1.7,W,A,V"},
     {"|", "43.553170100 1.460306333 2025-09-04T04:35:39Z e250.8 s14 h1.3 k0.0 f3d"},
     "used=4",
     false,
     true},
    {"LinesEndedCrCrLfAreRead",
     {WithChecksum("GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,") + "\r",
      WithChecksum("GPRMC,123520,A,4807.038,N,01131.000,E,,,230394,,") + "\r\r\n\r"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z",
      "48.117300000 11.516666667 1994-03-23T12:35:20Z"},
     "used=2"},
    {"ALeapSecondIsLeftOutAndCounted",
     {"@GPRMC,235959,A,4807.038,N,01131.000,E,,,311216,,",
      "@GPRMC,235960,A,4807.038,N,01131.000,E,,,311216,,",
      "@GPRMC,235960.5,A,4807.038,N,01131.000,E,,,311216,,",
      "@GPRMC,000000,A,4807.038,N,01131.000,E,,,010117,,"},
     {"|", "48.117300000 11.516666667 2016-12-31T23:59:59Z",
      "48.117300000 11.516666667 2017-01-01T00:00:00Z"},
     "used=4 leap=2"},
    {"SecondSixtyAnywhereElseIsMalformed",
     {"@GPRMC,120060,A,4807.038,N,01131.000,E,,,230394,,",
      "@GPGGA,125960,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPRMC,120100,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:01:00Z"},
     "used=1 malformed=2"},
    {"OneHundredEightyEastIsWrittenAsOneHundredEightyWest",
     {"@GPRMC,123519,A,0000.000,N,18000.000,E,,,230394,,",
      "@GPRMC,123520,A,0000.000,N,17959.99999,E,,,230394,,"},
     {"|", "0.000000000 -180.000000000 1994-03-23T12:35:19Z",
      "0.000000000 179.999999833 1994-03-23T12:35:20Z"},
     "used=2"},
    {"TheFixTypeIsTheReceiversOwn",
     {// GSA 2D beside a GGA of 3 satellites without altitude, and beside one with altitude
      "@GPGGA,112257.00,3844.24011,N,00908.43828,W,1,03,10.5,,,,,,",
      "@GPGSA,A,2,10,13,23,,,,,,,,,,10.5,10.5,",
      "@GPGGA,112258.00,3844.24011,N,00908.43828,W,1,03,10.5,76.6,M,36.5,M,,",
      "@GPGSA,A,2,10,13,23,,,,,,,,,,10.5,10.5,",
      // no GSA: the altitude says 3d, its absence 2d, quality 2 dgps
      "@GPGGA,112259.00,3844.24011,N,00908.43828,W,1,05,1.5,76.6,M,36.5,M,,",
      "@GPGGA,112300.00,3844.24011,N,00908.43828,W,1,05,1.5,,,,,,",
      "@GPGGA,112301.00,3844.24011,N,00908.43828,W,2,05,1.5,76.6,M,36.5,M,,",
      // GSA 3D with differential quality is dgps, with GSA 2D it is 2d
      "@GPGGA,112302.00,3844.24011,N,00908.43828,W,2,05,1.5,76.6,M,36.5,M,,",
      "@GPGSA,A,3,10,13,23,24,25,,,,,,,,1.5,1.5,1.0",
      "@GPGGA,112303.00,3844.24011,N,00908.43828,W,2,03,1.5,76.6,M,36.5,M,,",
      "@GPGSA,A,2,10,13,23,,,,,,,,,,1.5,1.5,",
      // an RMC alone keeps the last dimension the receiver gave
      "@GPRMC,112304.00,A,3844.24011,N,00908.43828,W,0.0,,220312,,",
      // a GSA of no fix beside a valid GGA says nothing; the GGA does
      "@GPGGA,112305.00,3844.24011,N,00908.43828,W,1,05,1.5,76.6,M,36.5,M,,",
      "@GPGSA,A,1,,,,,,,,,,,,,,,"},
     {"|", "38.737335167 -9.140638000 2012-03-22T11:22:57Z s3 h10.5 f2d",
      "38.737335167 -9.140638000 2012-03-22T11:22:58Z e76.6 s3 h10.5 f2d",
      "38.737335167 -9.140638000 2012-03-22T11:22:59Z e76.6 s5 h1.5 f3d",
      "38.737335167 -9.140638000 2012-03-22T11:23:00Z s5 h1.5 f2d",
      "38.737335167 -9.140638000 2012-03-22T11:23:01Z e76.6 s5 h1.5 fdgps",
      "38.737335167 -9.140638000 2012-03-22T11:23:02Z e76.6 s5 h1.5 fdgps",
      "38.737335167 -9.140638000 2012-03-22T11:23:03Z e76.6 s3 h1.5 f2d",
      "38.737335167 -9.140638000 2012-03-22T11:23:04Z k0.0 f2d",
      "38.737335167 -9.140638000 2012-03-22T11:23:05Z e76.6 s5 h1.5 f3d"},
     "used=14",
     false,
     true},
    {"AnRmcAloneBeforeAnyDimensionIs2d",
     {"@GPRMC,171244.00,A,5209.7838,N,02048.4818,E,0.6,71.0,080405,3.5,E",
      "@GPGGA,171245.00,5209.7838,N,02048.4819,E,2,10,0.9,76.6,M,36.5,M,,",
      "@GPRMC,171246.00,A,5209.7838,N,02048.4819,E,0.3,41.9,080405,3.5,E"},
     {"|", "52.163063333 20.808030000 2005-04-08T17:12:44Z k0.6 c71.0 f2d",
      "52.163063333 20.808031667 2005-04-08T17:12:45Z e76.6 s10 h0.9 fdgps",
      "52.163063333 20.808031667 2005-04-08T17:12:46Z k0.3 c41.9 f3d"},
     "used=3",
     false,
     true},
    {"DoubledDollarIsOneDollar",
     {"$" + WithChecksum("GNRMC,135806.000,A,4807.038,N,01131.000,E,,,210325,,"),
      "$$" + WithChecksum("GNGGA,135806.000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
     {"|", "48.117300000 11.516666667 2025-03-21T13:58:06Z e545.4 s8 h0.9"},
     "used=2"},
    {"LongSentencesTheTrackDoesNotReadAreNotUsed",
     {kGsaLong,
      "@PMTKCHN,00000000,00000000,00000000,00000000,00000000,00000000,00000000,00000000,"
      "00000000,00000000,00000000,00000000,00000000,00000000,00000000,00000000,00000000,"
      "00000000,00000000,00000000,00000000,00000000,00000000,00000000,00000000,00000000",
      "@PGLOR,1,STA,085527.34,0.000,0.000,-114,67,0,0,P,D,L,1,C,0,S,00000000,0,3,R,00000000,"
      "TPeF,12,1150036,LC,,,",
      "@PSTI,030,084416.000,A,2447.0895,N,12100.5234,E,116.5,0.01,0.00,0.00,180616,A,1.2,"
      "1.5,0.0,0.0,,,,,,,,,",
      "@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z"},
     "used=2 other=3"},
    {"GgaWithZdaForTheDate",
     {"@GPZDA,235958.50,31,12,2026,00,00",
      "@GPGGA,235959.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPZDA,235959.00,31,12,2026,00,00",
      "@GPGGA,000000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,000001.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPZDA,000001.00,01,01,2027,00,00", "@GPZDA,,,,,,", "@GPZDA,000002.00,32,01,2027,00,00"},
     {"|", "48.117300000 11.516666667 2026-12-31T23:59:59Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2027-01-01T00:00:00Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2027-01-01T00:00:01Z e545.4 s8 h0.9"},
     "used=7 malformed=1"},
    {"ZdaAfterTheFixesDatesThemBack",
     {"@GPGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPGGA,120001.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "@GPZDA,120002.00,15,06,2026,00,00"},
     {"|", "48.117300000 11.516666667 2026-06-15T12:00:00Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 2026-06-15T12:00:01Z e545.4 s8 h0.9"},
     "used=3"},
    {"GllAndGnsAreReadAsPeers",
     {"@INGLL,4426.1130,N,07140.5579,W,194102,A",
      "@INRMC,194103,A,4426.1134,N,07140.5558,W,5.3,77.0,160906,15.8,W",
      "@INGLL,4426.1146,N,07140.5499,W,194106,A", "@GPGLL,4426.1146,N,07140.5499,W,194107,V,N",
      "@GNGNS,194108,4426.1149,N,07140.5455,W,ANN,10,0.9,268.0,-33.1,,",
      "@GNGNS,194109,4426.1149,N,07140.5455,W,NN,00,,,,,",
      "@GNGNS,194110,4426.1149,N,07140.5455,W,DA,11,0.8,,,,"},
     {"|", "44.435216667 -71.675965000 2006-09-16T19:41:02Z f2d",
      "44.435223333 -71.675930000 2006-09-16T19:41:03Z k5.3 c77.0 f2d",
      "44.435243333 -71.675831667 2006-09-16T19:41:06Z f2d", "|",
      "44.435248333 -71.675758333 2006-09-16T19:41:08Z e268.0 s10 h0.9 f3d", "|",
      "44.435248333 -71.675758333 2006-09-16T19:41:10Z s11 h0.8 fdgps"},
     "used=7 invalid=2",
     false,
     true},
    {"SentencesWithoutATimeJoinTheirCycle",
     {"@GNGNS,191434.96,,,,,NNN,,,,,,", "@GPGGA,,,,,,0,,,,,,,,", "@GPRMC,,V,,,,,,,,,,N",
      "@GNGNS,191435.96,,,,,NNN,,,,,,", "@GPGGA,,,,,,0,,,,,,,,", "@GPRMC,,V,,,,,,,,,,N",
      "@GPGGA,,,,,,0,,,,,,,,",
      "@GPRMC,191503.01,A,3645.876324,N,03124.670280,E,1.3,300.5,110922,,"},
     {"|", "36.764605400 31.411171333 2022-09-11T19:15:03.01Z k1.3 c300.5"},
     "used=8 invalid=3"},
    {"ASentenceGluedAfterBinaryDataIsRead",
     {std::string("\xb5\x62\x01\x07\x5c\x00\x10\x27", 8) +
          WithChecksum("GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,") +
          std::string("\xb5\x62\x01\x03$\x10", 6) +
          WithChecksum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
      "junk before" + WithChecksum("GPRMC,123520,A,4807.038,N,01131.000,E,,,230394,,") +
          "junk after"},
     {"|", "48.117300000 11.516666667 1994-03-23T12:35:19Z e545.4 s8 h0.9",
      "48.117300000 11.516666667 1994-03-23T12:35:20Z"},
     "used=3 notnmea=5"},
};

// These rows go through the same two runs, so the glued binary data and the odd line ends are also
// met one byte at a time.
INSTANTIATE_TEST_SUITE_P(Receivers, NmeaTable, testing::ValuesIn(kReceiverCases),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.name; });

// WithChecksum adds no CR LF, unlike Capture, so the sentence is still an unfinished line when
// Feed returns. Finish has to take what is left as a line before it sends out the last point.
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
    // Fills the queue of undated points five past its limit, then sends a date. The five oldest
    // must have gone out undated, and the rest must get the date.
    TRecorder recorder;
    TTrackBuilder builder(recorder);
    const size_t extra = 5;
    // Each round uses a later second, so each GGA is a point of its own and the clock never goes
    // back. This needs the limit plus extra to stay below 86399 seconds, the time of the closing
    // RMC.
    for (size_t i = 0; i < kMaxPointsWaitingForDate + extra; ++i) {
        char time[16];
        // Splits the number of seconds into hhmmss: 3725 gives 01, 02 and 05, so "010205".
        std::snprintf(time, sizeof time, "%02zu%02zu%02zu", i / 3600, i / 60 % 60, i % 60);
        // AddLine takes one whole line without its line end, so nothing has to be cut out of
        // blocks here.
        builder.AddLine(WithChecksum(std::string("GPGGA,") + time +
                                     ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    }
    // The first date of the capture. It is later in the day than the waiting points, so they
    // belong to the same day and not to the one before.
    builder.AddLine(WithChecksum("GPRMC,235959,A,4807.038,N,01131.000,E,,,230394,,"));
    builder.Finish();
    // The one on top is the RMC's own point: its time differs from the last GGA's, so the two do
    // not merge.
    EXPECT_EQ(builder.Counts().points, kMaxPointsWaitingForDate + extra + 1);
    EXPECT_EQ(builder.Counts().points_without_date, extra);
    // Item 0 is the "|", so item 1 is the oldest point, from 00:00:00.
    EXPECT_NE(recorder.items[1].find("nodate"), std::string::npos);
    // Items 1 to 5 are the undated points, which makes item 6 the first dated one, from 00:00:05.
    // The index also shows that the change from undated to dated starts no new segment, since a
    // "|" would have taken this place.
    EXPECT_NE(recorder.items[extra + 1].find("1994-03-23T00:00:0"), std::string::npos);
}

// Checks the wording and the order of the summary; the recorder is there because the builder needs
// a sink, and its items are not looked at.
TEST(TrackSummary, NamesEveryKindThatOccurred) {
    TRecorder recorder;
    TTrackBuilder builder(recorder);
    // Three of these lines become points: 12:35:19, then 12:35:22 of the next day, then 12:35:00.
    // The invalid fix at 12:35:20 splits the first from the second and the step back in time
    // splits the second from the third, which makes three segments. The other lines each stand for
    // one further kind.
    builder.Feed(Capture(
        {"@GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,",
         "$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,*00", "junk", "$GPGGA,1235",
         "@GPRMC,123520,V,,,,,,,230394,,", "@GPRMC,123521,A,4807.038,X,01131.000,E,,,230394,,",
         "@GPGSV,1,1,01,01,40,083,46", "@GPRMC,235960,A,4807.038,N,01131.000,E,,,230394,,",
         "@GPRMC,123522,A,4807.038,N,01131.000,E,,,240394,,",
         "@GPRMC,123500,A,4807.038,N,01131.000,E,,,240394,,"}));
    builder.Finish();
    // The order is the summary's own and not that of the input. Counts of one take the singular,
    // and kinds that did not occur, here over-long lines and points without a date, get no line.
    // Used sentences are not mentioned either.
    const std::vector<std::string> expected = {
        "3 points written in 3 segments",
        "1 invalid fix left out (the receiver said it had no fix)",
        "1 fix of a leap second (23:59:60) left out: GPX and KML times cannot say it",
        "1 new segment where the receiver's time went back",
        "1 line skipped: wrong checksum",
        "1 line skipped: truncated, no checksum at the end",
        "1 line skipped: malformed fields in a sentence the track reads",
        "1 line skipped: not NMEA (text or binary data outside a sentence)",
        "1 other sentence not used (the track reads RMC, GGA, GNS, GLL, GSA and ZDA)",
    };
    EXPECT_EQ(DescribeCounts(builder.Counts()), expected);
}

}  // namespace

// The writers: each format's text for one small track, checked by eye once and kept; escaping;
// and the C locale's numbers whatever the user's locale.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "nmea_lines.h"
#include "track/track.h"

namespace {

using namespace track;

// Two runs: a line of two fixes (southern, western, over midnight) and a single fix.
const std::string kTwoRuns = Capture({
    "@GPGGA,235959,3352.1280,S,07400.3600,W,2,09,1.2,-12.5,M,-3.0,M,,",
    "@GPRMC,235959,A,3352.1280,S,07400.3600,W,010.0,359.9,311226,,",
    "@GPGGA,000000.25,3352.1290,S,07400.3610,W,1,,,,,,,,",
    "@GPRMC,000001,V,,,,,,,010127,,",
    "@GNRMC,000002,A,3352.1300,S,07400.3620,W,0.5,360.0,010127,,",
});

// The locale test casts 0 to 3 to this type and takes index 0 for GPX, so the values must stay
// consecutive from zero with Gpx first.
enum class TFormat { Gpx, Kml, GeoJson, Csv };

std::string Write(TFormat format, const std::string& capture, std::string_view name = "Walk") {
    // The builder feeds the writer and the writer fills the output, so they are declared in the
    // order output, writer, builder and destroyed in reverse. Each one outlives what uses it.
    TStringOutput output;
    std::unique_ptr<ITrackSink> writer;
    switch (format) {
        case TFormat::Gpx:
            writer = std::make_unique<TGpxWriter>(output, name);
            break;
        case TFormat::Kml:
            writer = std::make_unique<TKmlWriter>(output, name);
            break;
        case TFormat::GeoJson:
            writer = std::make_unique<TGeoJsonWriter>(output, name);
            break;
        case TFormat::Csv:
            // CSV has no place for a track name, so `name` goes unused for this format.
            writer = std::make_unique<TCsvWriter>(output);
            break;
    }
    TTrackBuilder builder(*writer);
    builder.Feed(capture);
    // The text is complete only after Finish: it passes on the last point and lets the writer
    // close its elements. Reading the output earlier would cut the file short.
    builder.Finish();
    return output.Text();
}

TEST(GpxWriter, WritesSegmentsPointsAndTheTrackPointExtension) {
    // The fields are degrees and minutes: 3352.1280 S is -(33 + 52.1280 / 60) = -33.8688. Speeds
    // turn from knots into metres a second, 10.0 x 0.5144 = 5.144. The void RMC between the fixes
    // ends the first segment. Quality 2 gives "dgps"; a fix without an altitude gives "2d". The
    // course of 360.0 is left out here, though the CSV keeps it. The bounds take in both segments.
    EXPECT_EQ(Write(TFormat::Gpx, kTwoRuns),
              R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Trelvik" xmlns="http://www.topografix.com/GPX/1/1"
  xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v2"
  xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
  xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd http://www.garmin.com/xmlschemas/TrackPointExtension/v2 https://www8.garmin.com/xmlschemas/TrackPointExtensionv2.xsd">
  <metadata>
    <time>2026-12-31T23:59:59Z</time>
    <bounds minlat="-33.868833333" minlon="-74.006033333" maxlat="-33.868800000" maxlon="-74.006000000"/>
  </metadata>
  <trk>
    <name>Walk</name>
    <trkseg>
      <trkpt lat="-33.868800000" lon="-74.006000000">
        <ele>-12.5</ele>
        <time>2026-12-31T23:59:59Z</time>
        <geoidheight>-3.0</geoidheight>
        <fix>dgps</fix>
        <sat>9</sat>
        <hdop>1.2</hdop>
        <extensions>
          <gpxtpx:TrackPointExtension>
            <gpxtpx:speed>5.144</gpxtpx:speed>
            <gpxtpx:course>359.9</gpxtpx:course>
          </gpxtpx:TrackPointExtension>
        </extensions>
      </trkpt>
      <trkpt lat="-33.868816667" lon="-74.006016667">
        <time>2027-01-01T00:00:00.25Z</time>
        <fix>2d</fix>
      </trkpt>
    </trkseg>
    <trkseg>
      <trkpt lat="-33.868833333" lon="-74.006033333">
        <time>2027-01-01T00:00:02Z</time>
        <fix>2d</fix>
        <extensions>
          <gpxtpx:TrackPointExtension>
            <gpxtpx:speed>0.257</gpxtpx:speed>
          </gpxtpx:TrackPointExtension>
        </extensions>
      </trkpt>
    </trkseg>
  </trk>
</gpx>
)");
}

TEST(KmlWriter, WritesALineStringPerRunAndAPointForASingleFix) {
    // Longitude comes first, and the altitude is a third number only where the fix has one. The
    // second run's name gets a number, and its single fix becomes a Point because a LineString
    // needs at least two positions.
    EXPECT_EQ(Write(TFormat::Kml, kTwoRuns),
              R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2">
  <Document>
    <name>Walk</name>
    <Placemark>
      <name>Walk</name>
      <LineString>
        <tessellate>1</tessellate>
        <coordinates>
          -74.006000000,-33.868800000,-12.5
          -74.006016667,-33.868816667
        </coordinates>
      </LineString>
    </Placemark>
    <Placemark>
      <name>Walk 2</name>
      <Point>
        <coordinates>
          -74.006033333,-33.868833333
        </coordinates>
      </Point>
    </Placemark>
  </Document>
</kml>
)");
}

TEST(GeoJsonWriter, WritesLonLatFeaturesWithTheirTimes) {
    // The coordTimes entries match the coordinates one for one. They stand after the geometry, so
    // the times of a run have to be held back until its last position is written. Unlike in KML,
    // the second run's name has no number.
    EXPECT_EQ(Write(TFormat::GeoJson, kTwoRuns),
              "{\"type\":\"FeatureCollection\",\"features\":[\n"
              "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[\n"
              "[-74.006000000,-33.868800000,-12.5],\n[-74.006016667,-33.868816667]\n]},"
              "\"properties\":{\"name\":\"Walk\",\"coordTimes\":"
              "[\"2026-12-31T23:59:59Z\",\"2027-01-01T00:00:00.25Z\"]}},\n"
              "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":"
              "[-74.006033333,-33.868833333]},"
              "\"properties\":{\"name\":\"Walk\",\"time\":\"2027-01-01T00:00:02Z\"}}\n]}\n");
}

TEST(CsvWriter, WritesAHeaderAndARowPerPoint) {
    // A missing value leaves its field empty but keeps its comma, so each row has the header's
    // eleven columns. The last fix comes from an RMC alone and so has no altitude, quality,
    // satellites or hdop.
    EXPECT_EQ(Write(TFormat::Csv, kTwoRuns),
              "segment,time,latitude,longitude,altitude_m,geoid_separation_m,speed_m_s,"
              "course_deg,fix_quality,satellites,hdop\r\n"
              "1,2026-12-31T23:59:59Z,-33.868800000,-74.006000000,-12.5,-3.0,5.144,359.9,2,9,"
              "1.2\r\n"
              "1,2027-01-01T00:00:00.25Z,-33.868816667,-74.006016667,,,,,1,,\r\n"
              "2,2027-01-01T00:00:02Z,-33.868833333,-74.006033333,,,0.257,360.0,,,\r\n");
}

TEST(CsvWriter, APointWithoutADateHasItsTimeOfDay) {
    // A GGA sentence carries a time but no date, and no RMC follows to supply one. 4807.038 N is
    // 48 + 7.038 / 60 = 48.1173.
    const std::string csv =
        Write(TFormat::Csv, Capture({"@GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,,,,,,"}));
    // The leading line break ties the match to the start of a row, so nothing can stand before the
    // segment number.
    EXPECT_NE(csv.find("\r\n1,12:35:19Z,48.117300000,11.516666667,,,,,1,8,0.9\r\n"),
              std::string::npos)
        << csv;
}

TEST(Writers, EscapeTheName) {
    const std::string name = "<Tom & Jerry's \"walk\">";
    const std::string gpx = Write(TFormat::Gpx, kTwoRuns, name);
    EXPECT_NE(gpx.find("<name>&lt;Tom &amp; Jerry&apos;s &quot;walk&quot;&gt;</name>"),
              std::string::npos);
    const std::string kml = Write(TFormat::Kml, kTwoRuns, name);
    // KML is searched for the second run's name, to show that the number is added after the
    // escaped text and does not disturb it.
    EXPECT_NE(kml.find("<name>&lt;Tom &amp; Jerry&apos;s &quot;walk&quot;&gt; 2</name>"),
              std::string::npos);
    const std::string json = Write(TFormat::GeoJson, kTwoRuns, "a\"b\\c\nd\x01");
    EXPECT_NE(json.find(R"("name":"a\"b\\c\u000ad\u0001")"), std::string::npos) << json;
}

TEST(Writers, NoPointsIsStillAWellFormedFile) {
    const std::string nothing = Capture({"junk"});
    EXPECT_EQ(Write(TFormat::GeoJson, nothing),
              "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n");
    // Without points there is no trkseg at all, not an empty one; the name is still written.
    EXPECT_NE(Write(TFormat::Gpx, nothing).find("<trk>\n    <name>Walk</name>\n  </trk>\n</gpx>\n"),
              std::string::npos);
}

// A long run spills its times to the temporary file several times over and still comes out whole.
TEST(GeoJsonWriter, TimesOfALongRunComeOutInOrder) {
    std::vector<std::string> lines;
    const int kPoints = 20000;
    for (int i = 0; i < kPoints; ++i) {
        char body[96];
        // One fix a second from midnight, all in one run. The last is second 19999, which is 5 h
        // 33 min 19 s, the time looked for at the end.
        std::snprintf(body, sizeof body, "@GPRMC,%02d%02d%02d,A,4807.038,N,01131.000,E,,,230394,,",
                      i / 3600, i / 60 % 60, i % 60);
        lines.push_back(body);
    }
    const std::string json = Write(TFormat::GeoJson, Capture(lines));
    const size_t times = json.find("\"coordTimes\":[");
    ASSERT_NE(times, std::string::npos);
    // The 14 is the length of "coordTimes":[ with its quotes, so the first time must follow the
    // bracket directly.
    EXPECT_EQ(json.find("\"1994-03-23T00:00:00Z\",\"1994-03-23T00:00:01Z\","), times + 14);
    EXPECT_NE(json.find("\"1994-03-23T05:33:19Z\"]}}\n]}\n"), std::string::npos);
    // After this place the text holds nothing but the times and closing brackets, so n times have
    // n - 1 commas. A lost or repeated time would change the count.
    size_t commas = 0;
    for (size_t at = times; at < json.size(); ++at) {
        commas += json[at] == ',' ? 1 : 0;
    }
    EXPECT_EQ(commas, kPoints - 1);
}

// German uses a decimal comma: neither the C library's locale nor the C++ global locale may
// reach the numbers. Linux names the locale de_DE.UTF-8 (Debian's locales-all), Windows
// German_Germany.1252; the C++ library of the Windows build knows no named locale but "C", so
// there only the C library's is set.
TEST(Writers, NumbersStayInTheCLocaleUnderAGermanLocale) {
    std::string expected[4];
    for (int f = 0; f < 4; ++f) {
        expected[f] = Write(static_cast<TFormat>(f), kTwoRuns);
    }
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "German_Germany.1252"}) {
        // On failure setlocale returns null and leaves the locale as it was, so the next name can
        // be tried, and the ASSERT below can leave the test with nothing to restore.
        if (std::setlocale(LC_ALL, name)) {
            german = name;
            break;
        }
    }
    ASSERT_NE(german, nullptr) << "no German locale (Debian package locales-all)";
    std::optional<std::locale> saved_global;
    try {
        // std::locale throws runtime_error for a name it does not know. saved_global then stays
        // empty, and the test goes on with the C library's locale alone.
        saved_global = std::locale::global(std::locale(german));
    } catch (const std::runtime_error&) {
    }
    char probe[16];
    // The probe is printed while the German locale is set but checked after it is restored. A
    // failing ASSERT leaves the test at once and would otherwise leave later tests in the German
    // locale.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    std::string actual[4];
    for (int f = 0; f < 4; ++f) {
        actual[f] = Write(static_cast<TFormat>(f), kTwoRuns);
    }
    if (saved_global) {
        // The C++ locale is restored first: setting a named global locale also sets the C
        // library's, so the setlocale call below must have the last word.
        std::locale::global(*saved_global);
    }
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_STREQ(probe, "1,5") << "the locale did not take";
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(actual[f], expected[f]);
    }
    // A comparison with fixed text, so the test does not pass merely because both runs wrote the
    // same wrong number.
    EXPECT_NE(actual[0].find("lat=\"-33.868800000\""), std::string::npos);
}

}  // namespace

namespace {

// The metadata is known at the end but written first: a long track waits in the spool several
// times over and comes out whole and in order, after a box around all of it.
TEST(GpxWriter, ALongTrackComesOutWholeAfterItsMetadata) {
    std::vector<std::string> lines;
    const int kPoints = 5000;
    for (int i = 0; i < kPoints; ++i) {
        char body[96];
        // Latitude minutes rise from 0 to 59 while longitude minutes fall from 59 to 0, over and
        // over. West is negative, so the box runs from -(11 + 59 / 60) = -11.983333333 to -11, and
        // from 48 to 48 + 59 / 60 = 48.983333333.
        std::snprintf(body, sizeof body,
                      "@GPRMC,%02d%02d%02d,A,48%02d.000,N,011%02d.000,W,,,230394,,", i / 3600,
                      i / 60 % 60, i % 60, i % 60, 59 - i % 60);
        lines.push_back(body);
    }
    TStringOutput output;
    // The writer is built here and not through Write, because the test has to ask it afterwards
    // whether it spooled to a file.
    TGpxWriter writer(output, "Long");
    TTrackBuilder builder(writer);
    builder.Feed(Capture(lines));
    builder.Finish();
    EXPECT_TRUE(writer.SpoolsToFile());
    const std::string& gpx = output.Text();
    ASSERT_GT(gpx.size(), 3 * 64 * 1024u);
    EXPECT_EQ(gpx.find("<?xml version=\"1.0\""), 0u);
    EXPECT_NE(gpx.find("  <metadata>\n    <time>1994-03-23T00:00:00Z</time>\n    <bounds "
                       "minlat=\"48.000000000\" minlon=\"-11.983333333\" maxlat=\"48.983333333\" "
                       "maxlon=\"-11.000000000\"/>\n  </metadata>\n  <trk>\n"),
              std::string::npos)
        << gpx.substr(0, 1200);
    size_t points = 0, last = 0;
    // Steps of 997 take six samples from across the track. Their positions in the text must rise,
    // which shows the order was kept. The first time also stands in the metadata and is found
    // there, still ahead of the others.
    for (int i = 0; i < kPoints; i += 997) {
        char time[48];
        std::snprintf(time, sizeof time, "<time>1994-03-23T%02d:%02d:%02dZ</time>", i / 3600,
                      i / 60 % 60, i % 60);
        const size_t at = gpx.find(time);
        ASSERT_NE(at, std::string::npos) << time;
        EXPECT_GT(at, last);
        last = at;
    }
    // Moving on by one character after a match keeps find from returning the same place again. The
    // space in the pattern keeps it to opening tags.
    for (size_t at = 0; (at = gpx.find("<trkpt ", at)) != std::string::npos; ++at) {
        ++points;
    }
    EXPECT_EQ(points, static_cast<size_t>(kPoints));
    // The three closing lines are 14, 9 and 7 characters long with their line feeds, 30 together,
    // so nothing may follow them.
    EXPECT_EQ(gpx.substr(gpx.size() - 30), "    </trkseg>\n  </trk>\n</gpx>\n");
}

}  // namespace

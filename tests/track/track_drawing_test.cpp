// The windows' picture of a track: the scale bar's round lengths, the fit into the rectangle,
// the longitude scaled at the middle latitude, the reduction to pixels, the marks, and a
// growing track laid out incrementally to the same picture as laid out at once.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "nmea_lines.h"
#include "track/live_track.h"
#include "track/track_drawing.h"
#include "track/track_figure_lines.h"
#include "track/track_file_types.h"

namespace {

using namespace track;

}  // namespace

namespace track {
// GoogleTest finds PrintTo by argument-dependent lookup, so both printers must stand in namespace
// track beside their types. In the unnamed namespace they would not be found, and a failed
// comparison would not print its values in this form.
void PrintTo(const TPixel& p, std::ostream* out) {
    *out << "(" << p.x << "," << p.y << ")";
}
void PrintTo(const TScaleBar& b, std::ostream* out) {
    *out << b.metres << " m, " << b.pixels << " px, \"" << b.label << "\"";
}
}  // namespace track

namespace {

using namespace track;

TEST(ScaleBar, IsTheLongestRoundLengthThatFits) {
    struct Case {
        double metresPerPixel;
        int maxPixels;
        std::optional<TScaleBar> bar;
    };
    // The expected lengths are 1, 2 or 5 times a power of ten, and the pixels are rounded to the
    // nearest. At 37 m/px, 150 px span 5550 m, so the bar is 5000 m, and 5000 / 37 = 135.1 gives
    // 135 px. At 200 m/px, 4 px span 800 m, so it is 500 m, and 2.5 px rounds up to 3. An exact
    // fit counts: 100 m in 100 px, while 99 px drop to 50 m. A zero scale or a zero width gives no
    // bar.
    const Case cases[] = {
        {1.0, 100, TScaleBar{100, 100, "100 m"}},
        {1.0, 99, TScaleBar{50, 50, "50 m"}},
        {10.0, 120, TScaleBar{1000, 100, "1 km"}},
        {0.3, 10, TScaleBar{2, 7, "2 m"}},
        {2000.0, 100, TScaleBar{200000, 100, "200 km"}},
        {200.0, 4, TScaleBar{500, 3, "500 m"}},
        {37.0, 150, TScaleBar{5000, 135, "5 km"}},
        {0.1, 5, std::nullopt},  // not a metre fits
        {0.0, 100, std::nullopt},
        {5.0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleBarFor(c.metresPerPixel, c.maxPixels), c.bar)
            << c.metresPerPixel << " m/px, " << c.maxPixels << " px";
    }
}

// A finished track of the given points, one segment, laid out in the box.
TTrackDrawing Drawn(const std::vector<std::pair<double, double>>& points, int width, int height,
                    int margin) {
    TTrackDrawing drawing;
    drawing.BeginSegment();
    for (const auto& [latitude, longitude] : points) {
        drawing.AddDegrees(latitude, longitude);
    }
    // Finish has to come before Layout: a track still growing gets a frame with room to spare, and
    // the exact pixels expected below hold for the tight fit.
    drawing.Finish();
    drawing.Layout(width, height, margin);
    return drawing;
}

TEST(TrackDrawing, FitsTheTrackNorthUpCentredInsideTheMargin) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;  // latitude, longitude
        int width, height, margin;
        std::vector<TPixel> line;
    };
    // One scale serves both directions and the smaller fit wins. The wide track has 0.02 degrees
    // over 100 px, so its 0.01 degrees of latitude take 50 px and leave 25 above and below. At 60
    // degrees the cosine is about 0.5: 0.01 degrees of latitude fill the 100 px of height, the
    // same longitude takes 50 px, and (200 - 50) / 2 puts the left edge at 75. Pixel y grows
    // downwards, so the northern point has the smaller y.
    const Case cases[] = {
        {"a square at the equator fills the box less the margin",
         {{0.01, 0}, {0.01, 0.01}, {0, 0.01}, {0, 0}},
         100,
         100,
         10,
         {{10, 10}, {90, 10}, {90, 90}, {10, 90}}},
        {"a track wider than tall is centred from top to bottom",
         {{0.01, 0}, {0, 0.02}},
         100,
         100,
         0,
         {{0, 25}, {100, 75}}},
        {"at 60 degrees north a degree of longitude is half as wide",
         {{60.01, 10}, {60, 10.01}},
         200,
         100,
         0,
         {{75, 0}, {125, 100}}},
        {"south and west are negative; north stays up",
         {{-33.0, -74.0}, {-33.01, -74.0}},
         100,
         100,
         0,
         {{50, 0}, {50, 100}}},
        {"a point standing still is in the middle",
         {{52.5, 13.4}, {52.5, 13.4}},
         100,
         50,
         5,
         {{50, 25}}},
    };
    for (const Case& c : cases) {
        const TTrackDrawing drawing = Drawn(c.points, c.width, c.height, c.margin);
        // An ASSERT rather than an EXPECT, because the next line indexes the first line and must
        // not run on an empty picture.
        ASSERT_EQ(drawing.Lines().size(), 1u) << c.what;
        EXPECT_EQ(drawing.Lines()[0], c.line) << c.what;
        EXPECT_EQ(drawing.StartMark(), c.line.front()) << c.what;
        EXPECT_EQ(drawing.EndMark(), c.line.back()) << c.what;
    }
}

TEST(TrackDrawing, ScaleFollowsTheFit) {
    // 0.01 degree of latitude over 80 pixels.
    const TTrackDrawing drawing = Drawn({{0.01, 0}, {0, 0}}, 100, 100, 10);
    EXPECT_NEAR(drawing.MetresPerPixel(), kMetresPerDegree * 0.01 / 80, 1e-9);
    // A degree is about 111 km, so the scale is about 13.9 m a pixel. 50 px then span some 695 m,
    // the round length below that is 500 m, and 500 / 13.9 gives 36 px.
    EXPECT_EQ(drawing.ScaleBar(50), (TScaleBar{500, 36, "500 m"}));
    // A track standing still still has a scale: the narrowest frame over the box.
    const TTrackDrawing still = Drawn({{48.1, 11.5}}, 100, 100, 0);
    // A single point spans nothing, so without the minimum span the scale would come out as zero,
    // which is the answer for a drawing without points.
    EXPECT_NEAR(still.MetresPerPixel(), TTrackDrawing::kMinimumSpanMetres / 100, 1e-6);
    ASSERT_TRUE(still.ScaleBar(30));
}

TEST(TrackDrawing, NothingToDrawWithoutPoints) {
    TTrackDrawing drawing;
    drawing.BeginSegment();
    drawing.EndSegment();
    drawing.Finish();
    drawing.Layout(100, 100, 10);
    EXPECT_TRUE(drawing.Lines().empty());
    EXPECT_EQ(drawing.SegmentCount(), 0u) << "a segment without points is none";
    EXPECT_FALSE(drawing.StartMark());
    EXPECT_FALSE(drawing.EndMark());
    // Zero stands for "no scale" here, and it is also a value for which ScaleBarFor gives no bar.
    EXPECT_EQ(drawing.MetresPerPixel(), 0);
    EXPECT_FALSE(drawing.ScaleBar(100));
}

TEST(TrackDrawing, KeepsOnePointAPixel) {
    // A million fixes jittering inside one pixel, then a walk across the box.
    TTrackDrawing drawing;
    drawing.BeginSegment();
    for (int i = 0; i < 1000000; ++i) {
        // The jitter stays within 6e-9 degrees, while a pixel is about 1e-4 degrees (0.01 degrees
        // over 101 px), so the million points add next to nothing to the line.
        drawing.AddDegrees(0.0 + (i % 7) * 1e-9, 0.0 + (i % 3) * 1e-9);
    }
    for (int i = 0; i <= 1000; ++i) {
        // A step is 1e-5 degrees, about a tenth of a pixel, so the walk touches each column on its
        // way and the reduction has no excuse for a gap.
        drawing.AddDegrees(0.0, 0.01 * i / 1000);
    }
    // This point lies about ten pixels north in the last column. It gives the track some height
    // and must be kept as a separate last pixel.
    drawing.AddDegrees(0.001, 0.01);
    drawing.Finish();
    drawing.Layout(101, 101, 0);
    ASSERT_EQ(drawing.Lines().size(), 1u);
    const std::vector<TPixel>& line = drawing.Lines()[0];
    // The columns run from 0 to 101, which makes 102 pixels, and the point to the north makes 103.
    // The lower bound leaves a little room for rounding at the ends.
    EXPECT_LE(line.size(), 103u);
    EXPECT_GE(line.size(), 101u);
    for (size_t i = 1; i < line.size(); ++i) {
        EXPECT_NE(line[i], line[i - 1]);
        // The check is on x alone, since the last leg climbs about ten pixels in one step.
        EXPECT_LE(std::abs(line[i].x - line[i - 1].x), 1) << "no step is lost";
    }
    EXPECT_EQ(line.front(), *drawing.StartMark());
    EXPECT_EQ(line.back(), *drawing.EndMark());
}

TEST(TrackDrawing, EachSegmentIsItsOwnLine) {
    TTrackDrawing drawing;
    drawing.BeginSegment();
    drawing.AddDegrees(0, 0);
    drawing.AddDegrees(0, 0.01);
    drawing.EndSegment();
    drawing.BeginSegment();
    drawing.AddDegrees(0.01, 0.01);
    drawing.EndSegment();
    TTrackPoint point;
    point.latitude = 10'000'000;  // 0.01 degrees
    // This point comes after EndSegment with no BeginSegment before it, and still has to open a
    // third line of its own. Its latitude is in billionths of a degree, unlike the degrees that
    // AddDegrees takes.
    drawing.AddPoint(point);
    drawing.Finish();
    drawing.Layout(100, 100, 0);
    // A segment of one point stays as a line of one pixel. The start mark is the first pixel of
    // the first line and the end mark the last pixel of the last.
    const std::vector<std::vector<TPixel>> lines{{{0, 100}, {100, 100}}, {{100, 0}}, {{0, 0}}};
    EXPECT_EQ(drawing.Lines(), lines);
    EXPECT_EQ(drawing.SegmentCount(), 3u);
    EXPECT_EQ(drawing.StartMark(), (TPixel{0, 100}));
    EXPECT_EQ(drawing.EndMark(), (TPixel{0, 0}));
}

// A walk north-east in steps, fed in blocks as a download brings it.
void Walk(TTrackDrawing& drawing, int from, int to) {
    for (int i = from; i < to; ++i) {
        // The test is on the absolute index, not on the distance from `from`, so a walk fed in
        // blocks has its segments at the same points as one fed whole. No EndSegment is called:
        // beginning a segment closes the one before.
        if (i % 500 == 0) {
            drawing.BeginSegment();
        }
        drawing.AddDegrees(47.0 + i * 2e-5, 8.0 + i * 3e-5 + (i % 10) * 1e-6);
    }
}

TEST(TrackDrawing, GrowingTrackIsLaidOutIncrementallyAsAtOnce) {
    TTrackDrawing growing;
    Walk(growing, 0, 100);
    growing.Layout(300, 200, 8);
    uint64_t generation = growing.Generation();
    int laidOutAnew = 0;
    for (int block = 1; block < 40; ++block) {
        Walk(growing, block * 100, block * 100 + 100);
        growing.Layout(300, 200, 8);
        // The generation changes when the picture is laid out anew and stays when points are
        // merely appended, so counting its changes counts the full layouts.
        if (growing.Generation() != generation) {
            ++laidOutAnew;
            generation = growing.Generation();
        }
        TTrackDrawing atOnce;
        Walk(atOnce, 0, block * 100 + 100);
        atOnce.Layout(300, 200, 8);
        // Just the number of lines is compared here. The growing track may still be in a frame
        // chosen when it was shorter, so its pixels can differ from those laid out at once.
        ASSERT_EQ(growing.Lines().size(), atOnce.Lines().size()) << block;
        ASSERT_EQ(growing.EndMark().has_value(), true);
    }
    // The frame keeps room to spare: the track leaves it each time it is half again as long,
    // so a track 40 times longer is laid out anew some 9 times rather than at each of 39
    // blocks.
    EXPECT_GE(laidOutAnew, 1);
    // 1.5 to the ninth power is about 38, so growing 40 times longer outgrows the frame about nine
    // times; the limit allows one more.
    EXPECT_LE(laidOutAnew, 10);

    // Laid out anew, it is the picture of the same points laid out at once.
    TTrackDrawing atOnce;
    Walk(atOnce, 0, 4000);
    // The width changes from 300 to 301 to force a full layout. Both drawings then choose their
    // frame from the same 4000 points, and their pixels can be compared.
    growing.Layout(301, 200, 8);
    atOnce.Layout(301, 200, 8);
    EXPECT_EQ(growing.Lines(), atOnce.Lines());

    // Points appended inside the bounds give the pixels a layout from scratch gives.
    const uint64_t before = growing.Generation();
    growing.BeginSegment();
    // Points 3000 to 3009 lie well within the 4000 already drawn, so the bounds do not grow and
    // the frame can stay.
    for (int i = 3000; i < 3010; ++i) {
        growing.AddDegrees(47.0 + i * 2e-5, 8.0 + i * 3e-5);
    }
    growing.Layout(301, 200, 8);
    ASSERT_EQ(growing.Generation(), before) << "inside the frame: appended";
    const std::vector<std::vector<TPixel>> appended = growing.Lines();
    // Going to another width and back makes the drawing discard the appended picture and build it
    // again at 301. Asking for 301 straight away would leave the size unchanged and prove nothing.
    growing.Layout(302, 200, 8);
    growing.Layout(301, 200, 8);
    EXPECT_NE(growing.Generation(), before);
    EXPECT_EQ(growing.Lines(), appended);

    // Finished, the track is fitted tightly: it reaches the margin.
    growing.Finish();
    growing.Layout(301, 200, 8);
    int top = 1000, bottom = -1;
    for (const auto& line : growing.Lines()) {
        for (const TPixel& p : line) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    // The height limits this fit: the walk is about as wide as tall once its longitude is scaled,
    // while the box is wider than tall. So the track must run from 8 to 200 - 8 = 192.
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 192);
}

TEST(TrackFileTypes, NameIsTheCapturesWithTheTypesExtension) {
    struct Case {
        std::string capture;
        TTrackFileType type;
        std::string name;
    };
    // A dot counts as the start of an extension just in the last part of the path and not at its
    // beginning: "a.b" is a folder and ".hidden" a whole name. Of two extensions the last is
    // replaced. With no file name, the name is "track".
    const Case cases[] = {
        {"C:\\logs\\track.TXT", TTrackFileType::Gpx, "C:\\logs\\track.gpx"},
        {"/home/a/walk.txt", TTrackFileType::Kml, "/home/a/walk.kml"},
        {"/home/a/walk", TTrackFileType::GeoJson, "/home/a/walk.geojson"},
        {"/home/a.b/walk", TTrackFileType::Csv, "/home/a.b/walk.csv"},
        {"/home/a/walk.log.TXT", TTrackFileType::Gpx, "/home/a/walk.log.gpx"},
        {"/home/a/.hidden", TTrackFileType::Gpx, "/home/a/.hidden.gpx"},
        {"", TTrackFileType::Gpx, "track.gpx"},
        {"/home/a/", TTrackFileType::Kml, "/home/a/track.kml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultTrackFileName(c.capture, c.type), c.name) << c.capture;
    }
    EXPECT_EQ(WithTypeExtension("/a/walk", TTrackFileType::Kml), "/a/walk.kml");
    // An extension the user typed is kept, even one that is not the type's own.
    EXPECT_EQ(WithTypeExtension("/a/walk.xml", TTrackFileType::Kml), "/a/walk.xml");
    EXPECT_EQ(WithTypeExtension("C:\\a.b\\walk", TTrackFileType::Csv), "C:\\a.b\\walk.csv");
    EXPECT_EQ(kTrackFileTypes[0].type, TTrackFileType::Gpx) << "GPX is offered first";

    // The name's own extension decides over the type picked; another gets the picked one's.
    struct Target {
        std::string typed;
        TTrackFileType picked;
        std::string path;
        TTrackFileType type;
    };
    // A known extension is matched whatever its case, and the path stays as typed. An unknown one
    // such as ".txt" is kept too, but the type picked decides the contents.
    const Target targets[] = {
        {"/a/walk", TTrackFileType::Gpx, "/a/walk.gpx", TTrackFileType::Gpx},
        {"/a/walk.kml", TTrackFileType::Gpx, "/a/walk.kml", TTrackFileType::Kml},
        {"C:\\a\\WALK.GeoJSON", TTrackFileType::Csv, "C:\\a\\WALK.GeoJSON",
         TTrackFileType::GeoJson},
        {"/a/walk.txt", TTrackFileType::Csv, "/a/walk.txt", TTrackFileType::Csv},
        {"/a.kml/walk", TTrackFileType::Csv, "/a.kml/walk.csv", TTrackFileType::Csv},
    };
    for (const Target& t : targets) {
        EXPECT_EQ(SaveTarget(t.typed, t.picked), std::make_pair(t.path, t.type)) << t.typed;
    }
}

TEST(FigureLines, TimesDistancesAndWhatIsMissing) {
    EXPECT_EQ(DurationText(0), "0 s");
    // The seconds are rounded before they are split, so 59.6 becomes a full minute and not "60 s".
    EXPECT_EQ(DurationText(59.6), "1 min 00 s");
    EXPECT_EQ(DurationText(3725), "1 h 02 min 05 s");
    EXPECT_EQ(DistanceText(999.4), "999 m");
    EXPECT_EQ(DistanceText(12345), "12.35 km");
    TTrackFigures none;
    const std::vector<std::string> lines = FigureLines(none);
    EXPECT_EQ(lines.front(), "Points: 0");
    // A missing figure keeps its line and says "none", so the lines hold their places.
    EXPECT_EQ(lines[2], "First point: none");
    EXPECT_EQ(lines.back(), "Highest elevation: none");
}

// Two fixes a second apart, the second 100 m further north.
const std::string kTwoFixes = Capture({
    "@GPGGA,120000,4700.0000,N,00800.0000,E,1,08,1.0,400.0,M,48.0,M,,",
    "@GPRMC,120000,A,4700.0000,N,00800.0000,E,5.0,0.0,040127,,",
    "@GPGGA,120100,4700.0540,N,00800.0000,E,1,08,1.0,410.5,M,48.0,M,,",
    "@GPRMC,120100,A,4700.0540,N,00800.0000,E,12.0,0.0,040127,,",
});

TEST(LiveTrack, GrowsBlockByBlockAndBeginsAnew) {
    TLiveTrack live;
    EXPECT_FALSE(live.HasPoints());
    // Any pieces, even inside a sentence.
    for (size_t at = 0; at < kTwoFixes.size(); at += 17) {
        live.Feed(std::string_view(kTwoFixes).substr(at, 17));
    }
    // A fix is made up of several sentences, so the second one stays open until a later fix or End
    // closes it.
    EXPECT_EQ(live.Figures().points, 1u) << "the last point waits for its end";
    live.End();
    EXPECT_EQ(live.RecordText(), kTwoFixes);
    EXPECT_EQ(live.Figures().points, 2u);
    EXPECT_EQ(live.Drawing().PointCount(), 2u);
    // 0.0540 minutes of latitude are 0.0009 degrees, at about 111.2 km a degree some 100.08 m.
    EXPECT_NEAR(live.Figures().distance_m, 100.08, 0.2);
    EXPECT_EQ(live.Figures().min_elevation_m, 400.0);
    EXPECT_EQ(live.Figures().max_elevation_m, 410.5);
    const uint64_t version = live.Version();
    // After End, Feed changes nothing, not even the version; Begin is what opens the track again.
    live.Feed(kTwoFixes);
    EXPECT_EQ(live.Version(), version) << "an ended track takes nothing more";

    live.Begin();
    EXPECT_FALSE(live.HasPoints());
    EXPECT_TRUE(live.RecordText().empty());
    live.Feed(kTwoFixes);
    live.End();
    EXPECT_EQ(live.Figures().points, 2u) << "the last track is forgotten";
}

}  // namespace

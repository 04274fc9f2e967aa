// The track's figures: the geodesic against published distances, and each rule (segments,
// moving time, the maximum speed, the elevation hysteresis, the box, dates) on a small track.

#include <gtest/gtest.h>

#include <string>

#include "nmea_lines.h"
#include "track/track.h"

namespace {

using namespace track;

TTrackFigures FiguresOf(const std::string& capture) {
    TTrackFiguresSink figures;
    TTrackBuilder builder(figures);
    builder.Feed(capture);
    builder.Finish();
    return figures.Figures();
}

TEST(TrackFigures, GeodesicDistanceMatchesPublishedValues) {
    struct TCase {
        const char* what;
        double lat1, lon1, lat2, lon2, metres, tolerance;
    };
    const TCase cases[] = {
        // Vincenty's own example, Flinders Peak to Buninyong (54 972.271 m).
        {"Flinders Peak to Buninyong", -(37 + 57 / 60.0 + 3.72030 / 3600),
         144 + 25 / 60.0 + 29.52440 / 3600, -(37 + 39 / 60.0 + 10.15610 / 3600),
         143 + 55 / 60.0 + 35.38390 / 3600, 54972.271, 0.001},
        // One minute of arc along the equator, a * pi / 10800.
        {"a minute along the equator", 0, 10, 0, 10 + 1 / 60.0, 1855.3248, 0.0005},
        // One minute of latitude at the equator, the meridian's radius there times pi / 10800.
        {"a minute north from the equator", 0, 10, 1 / 60.0, 10, 1842.9046, 0.001},
        {"across the antimeridian", 0, 179.99, 0, -179.99, 2226.3898, 0.001},
        {"the same point", 52.5, 4.9, 52.5, 4.9, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(GeodesicDistance(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, c.tolerance);
    }
}

TEST(TrackFigures, DistanceAndMovingTimeStayWithinSegments) {
    // Two fixes 1855 m apart along the equator in 100 s, an invalid fix, then two fixes
    // standing still (0.2 m in 10 s) a long way off.
    const auto f = FiguresOf(Capture({
        "@GPRMC,120000,A,0000.0000,N,01000.0000,E,,,010127,,",
        "@GPRMC,120140,A,0000.0000,N,01001.0000,E,,,010127,,",
        "@GPRMC,120141,V,,,,,,,010127,,",
        "@GPRMC,130000,A,0000.0000,N,02000.0000,E,,,010127,,",
        "@GPRMC,130010,A,0000.0000,N,02000.0001,E,,,010127,,",
    }));
    EXPECT_EQ(f.points, 4u);
    EXPECT_EQ(f.segments, 2u);
    EXPECT_NEAR(f.distance_m, 1855.3248 + 0.1855, 0.001);
    EXPECT_DOUBLE_EQ(f.moving_time_s, 100);
    EXPECT_DOUBLE_EQ(f.duration_s, 3610);
    EXPECT_NEAR(f.max_speed_mps, 18.553, 0.001);  // no speed reported: the fastest step
    ASSERT_TRUE(f.first_time && f.last_time);
    EXPECT_EQ(f.first_time->time.seconds, 12 * 3600);
    EXPECT_EQ(f.last_time->time.seconds, 13 * 3600 + 10);
    ASSERT_TRUE(f.bounds);
    EXPECT_DOUBLE_EQ(f.bounds->min_longitude, 10);
    EXPECT_NEAR(f.bounds->max_longitude, 20 + 0.0001 / 60, 1e-9);  // to the nanodegree
    EXPECT_DOUBLE_EQ(f.bounds->min_latitude, 0);
    EXPECT_DOUBLE_EQ(f.bounds->max_latitude, 0);
}

TEST(TrackFigures, TheMaximumSpeedIsTheReceiversWhenItReportsOne) {
    // The step is fast (1855 m in 1 s, a jump), the receiver says 10 kn at most.
    const auto f = FiguresOf(Capture({
        "@GPRMC,120000,A,0000.0000,N,01000.0000,E,10.0,,010127,,",
        "@GPRMC,120001,A,0000.0000,N,01001.0000,E,4.0,,010127,,",
    }));
    EXPECT_NEAR(f.max_speed_mps, 10 * 1852.0 / 3600, 1e-9);
    EXPECT_DOUBLE_EQ(f.moving_time_s, 1);
}

TEST(TrackFigures, ElevationGainAndLossIgnoreJitterBelowTheHysteresis) {
    struct TCase {
        std::vector<double> altitudes;
        double gain, loss;
    };
    const TCase cases[] = {
        {{100, 101, 99, 101.5, 99.5, 100}, 0, 0},  // jitter only
        {{100, 103, 106, 104, 102, 109}, 13, 4},   // up 3, up 3, down 4 at 102, up 7
        {{100, 102, 104, 101, 98}, 4, 6},          // up 4 at 104, down 6 at 98
        {{10, 5, 5, 12}, 7, 5},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < c.altitudes.size(); ++i) {
            char body[120];
            std::snprintf(body, sizeof body,
                          "@GPGGA,1200%02zu,0000.0000,N,01000.0000,E,1,08,0.9,%.1f,M,,,,", i,
                          c.altitudes[i]);
            lines.emplace_back(body);
        }
        const auto f = FiguresOf(Capture(lines));
        SCOPED_TRACE(lines.back());
        EXPECT_NEAR(f.elevation_gain_m, c.gain, 1e-9);
        EXPECT_NEAR(f.elevation_loss_m, c.loss, 1e-9);
        ASSERT_TRUE(f.min_elevation_m && f.max_elevation_m);
        EXPECT_DOUBLE_EQ(*f.min_elevation_m,
                         *std::min_element(c.altitudes.begin(), c.altitudes.end()));
        EXPECT_DOUBLE_EQ(*f.max_elevation_m,
                         *std::max_element(c.altitudes.begin(), c.altitudes.end()));
        // Without dates there are no times, but the steps still have their length in time.
        EXPECT_FALSE(f.first_time);
        EXPECT_DOUBLE_EQ(f.duration_s, 0);
    }
}

TEST(TrackFigures, StepsWithoutADateTakeTheirTimeAcrossMidnight) {
    const auto f = FiguresOf(Capture({
        "@GPGGA,235959,0000.0000,N,01000.0000,E,1,08,0.9,,,,,,",
        "@GPGGA,000009,0000.0000,N,01000.1000,E,1,08,0.9,,,,,,",
    }));
    EXPECT_DOUBLE_EQ(f.moving_time_s, 10);
    EXPECT_NEAR(f.max_speed_mps, 18.553, 0.001);
}

TEST(TrackFigures, WhenTheClockGoesBackTheDurationIsFromTheEarliestToTheLatest) {
    const auto f = FiguresOf(Capture({
        "@GPRMC,120010,A,0000.0000,N,01000.0000,E,,,010127,,",
        "@GPRMC,120000,A,0000.0000,N,01000.0000,E,,,010127,,",
        "@GPRMC,120005,A,0000.0000,N,01000.0000,E,,,010127,,",
    }));
    EXPECT_EQ(f.segments, 2u);
    ASSERT_TRUE(f.first_time && f.last_time);
    EXPECT_EQ(f.first_time->time.seconds, 12 * 3600);
    EXPECT_EQ(f.last_time->time.seconds, 12 * 3600 + 10);
    EXPECT_DOUBLE_EQ(f.duration_s, 10);
}

TEST(TrackFigures, AnEmptyTrackHasNoTimesElevationsOrBox) {
    const auto f = FiguresOf(Capture({"@GPRMC,120141,V,,,,,,,010127,,"}));
    EXPECT_EQ(f.points, 0u);
    EXPECT_FALSE(f.first_time);
    EXPECT_FALSE(f.min_elevation_m);
    EXPECT_FALSE(f.bounds);
    EXPECT_DOUBLE_EQ(f.distance_m, 0);
}

}  // namespace

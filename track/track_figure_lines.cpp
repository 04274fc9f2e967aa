/*
 * Puts a track's figures into lines of text, in a fixed order, with "none" for a value that is
 * absent. FigureLines builds the list from small formatters; moments are printed in UTC and then
 * converted through a day count and the C library to local time.
 */
#include "track/track_figure_lines.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace track {

namespace {

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int64_t DaysFromCivil(TDate date) {
    // Years are counted from March, so that a leap day falls at the end of one. For 1970-01-01: y
    // = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 4 * 146097 + 135080 - 719468 = 0.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return int64_t{era} * 146097 + doe - 719468;
}

std::string LocalText(TDate date, TTimeOfDay time) {
    const std::time_t at = static_cast<std::time_t>(DaysFromCivil(date) * 86400 + time.seconds);
    // localtime returns a pointer to storage that later calls overwrite, so the text is made from
    // it at once. On null the empty result makes MomentText leave out the local part.
    const std::tm* local = std::localtime(&at);
    if (local == nullptr) {
        return {};
    }
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

std::string MomentText(const std::optional<TUtcTimestamp>& moment) {
    if (!moment) {
        return "none";
    }
    const TDate* date = &moment->date;
    const TTimeOfDay* time = &moment->time;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", time->seconds / 3600,
                  time->seconds / 60 % 60, time->seconds % 60);
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", date->year, date->month, date->day);
    const std::string local = LocalText(*date, *time);
    return std::string(day) + " " + clock + " UTC" +
           (local.empty() ? "" : ", " + local + " local time");
}

}  // namespace

std::string DurationText(double seconds) {
    // Rounded to whole seconds before it is split, so 59.6 gives "1 min 00 s" and not 60 s; a
    // negative duration counts as 0. For 3725 the parts are 1, 62 % 60 = 2 and 5.
    const long total = std::lround(std::max(0.0, seconds));
    const long hours = total / 3600, minutes = total / 60 % 60, rest = total % 60;
    char text[48];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%ld h %02ld min %02ld s", hours, minutes, rest);
    } else if (minutes > 0) {
        std::snprintf(text, sizeof text, "%ld min %02ld s", minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%ld s", rest);
    }
    return text;
}

std::string DistanceText(double metres) {
    if (metres < 1000) {
        return std::to_string(std::lround(metres)) + " m";
    }
    return Printed("%.2f km", metres / 1000);
}

std::vector<std::string> FigureLines(const TTrackFigures& f) {
    std::vector<std::string> lines;
    lines.push_back("Points: " + std::to_string(f.points));
    lines.push_back("Segments: " + std::to_string(f.segments));
    lines.push_back("First point: " + MomentText(f.first_time));
    lines.push_back("Last point: " + MomentText(f.last_time));
    lines.push_back("Duration: " + DurationText(f.duration_s));
    lines.push_back("Distance: " + DistanceText(f.distance_m));
    lines.push_back("Moving time: " + DurationText(f.moving_time_s));
    // Metres per second times 3.6: 10 m/s shows as "36.0 km/h".
    lines.push_back("Top speed: " + (f.points > 0 ? Printed("%.1f km/h", f.max_speed_mps * 3.6)
                                                  : std::string("none")));
    const auto elevation = [](const std::optional<double>& metres) {
        // An elevation of 0 is a value and shows as "0.0 m".
        return metres ? Printed("%.1f m", *metres) : std::string("none");
    };
    lines.push_back("Lowest elevation: " + elevation(f.min_elevation_m));
    lines.push_back("Highest elevation: " + elevation(f.max_elevation_m));
    return lines;
}

}  // namespace track

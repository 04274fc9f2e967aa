#pragma once
// The track's figures as the Track windows show them, a line each, in words a screen reader
// reads as they stand: "Distance: 12.35 km".

#include <string>
#include <vector>

#include "track/track_figures.h"

namespace track {

// Times in UTC and, after it, in the computer's local time zone.
std::vector<std::string> FigureLines(const TTrackFigures& figures);

// "1 h 02 min 05 s", "4 min 10 s", "12 s".
std::string DurationText(double seconds);
// "850 m" below a kilometre, else "12.35 km".
std::string DistanceText(double metres);

}  // namespace track

#pragma once
// What a conversion did, in words for the end of a run: the points written and each kind of
// line that was skipped, with its reason.

#include <string>
#include <vector>

#include "track/track_builder.h"
#include "track/track_figures.h"

namespace track {

// "1204 points written in 2 segments" first, then one line per kind that occurred.
std::vector<std::string> DescribeCounts(const TTrackCounts& counts, bool keep_invalid = false);

// The figures in a line for the summary: "6.96 km in 49:35 (35:25 moving), at most 57.7 km/h,
// 64 m up and 62 m down"; the parts without a value are left out, and an empty track is "".
std::string DescribeFiguresBriefly(const TTrackFigures& figures);
// Every figure, a "name: value" line each, for a terminal or a script.
std::vector<std::string> DescribeFigures(const TTrackFigures& figures);

}  // namespace track

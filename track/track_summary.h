#pragma once
// What a conversion did, in words for the end of a run: the points written and each kind of
// line that was skipped, with its reason.

#include <string>
#include <vector>

#include "track/track_builder.h"

namespace track {

// "1204 points written in 2 segments" first, then one line per kind that occurred.
std::vector<std::string> DescribeCounts(const TTrackCounts& counts, bool keep_invalid = false);

}  // namespace track

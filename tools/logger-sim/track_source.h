// The track log the logger starts with, as the command line asks for it.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace trelvik::sim {

// The records of --records FILE as they are, else --generate N fixes in the shape asked for.
// Throws std::runtime_error when the file cannot be read.
std::vector<std::string> startingRecords(const Options& o);

}  // namespace trelvik::sim

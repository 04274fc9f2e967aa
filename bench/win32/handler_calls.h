#pragma once
// What the calls on a handler's way cost under Wine, each timed alone on a shown window: the
// handler's own time is made of them and of the core's work.

#include <string>
#include <utility>
#include <vector>

// Per call: its name and the microseconds of each of `times` calls.
std::vector<std::pair<std::string, std::vector<double>>> HandlerCallCosts(int times);

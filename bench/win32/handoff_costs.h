#pragma once
// The hand-offs left on the way of a block, each timed alone in this process: from one
// thread's signal to the sleeping thread's wake-up, with the performance counter.

#include <cstdint>
#include <vector>

// A message posted to a thread that waits in its message loop, as the reader posts a chunk.
std::vector<double> PostedMessageWakeUs(int times);
// A thread that waits on a condition variable, as the serial component's writer does.
std::vector<double> ConditionWakeUs(int times);

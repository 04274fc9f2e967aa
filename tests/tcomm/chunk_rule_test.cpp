// The rule that ends a chunk, on a clock of the test's own: exact to the nanosecond, and
// independent of how the machine schedules the reader.

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/chunk_rule.h"

namespace {

using namespace std::chrono_literals;
using platform::ChunkClock;
using platform::ChunkStep;
using platform::NextChunkStep;

// An arbitrary moment, far from the clock's epoch.
const ChunkClock::time_point kLastByte = ChunkClock::time_point(12345678s);

struct StepCase {
    const char* name;
    size_t gathered;
    ChunkClock::duration sinceLastByte;
    ChunkStep expected;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class ChunkRule : public ::testing::TestWithParam<StepCase> {};

TEST_P(ChunkRule, EndsAfterMoreThanTheReadIntervalOrWhenFull) {
    const StepCase& c = GetParam();
    EXPECT_EQ(NextChunkStep(c.gathered, kLastByte, kLastByte + c.sinceLastByte), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkRule,
    ::testing::Values(StepCase{"RightAfterAByte", 1, 0ns, ChunkStep::GoOn},
                      StepCase{"GapOf49999999ns", 1, 50ms - 1ns, ChunkStep::GoOn},
                      StepCase{"GapOfExactly50msJoins", 1, 50ms, ChunkStep::GoOn},
                      StepCase{"GapOf50msAnd1nsEnds", 1, 50ms + 1ns, ChunkStep::End},
                      StepCase{"GapOf51ms", 1, 51ms, ChunkStep::End},
                      StepCase{"LongGapWithAlmostFullChunk", 2047, 1s, ChunkStep::End},
                      StepCase{"EmptyChunkWaitsWithoutLimit", 0, 3600s, ChunkStep::GoOn},
                      StepCase{"OneByteShortOfFull", 2047, 0ns, ChunkStep::GoOn},
                      StepCase{"FullEndsAtOnce", 2048, 0ns, ChunkStep::End},
                      StepCase{"FullEndsWithinTheInterval", 2048, 50ms, ChunkStep::End}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader sleeps until this moment, so it must be the first at which the chunk ends.
TEST(ChunkRule, GapEndsAtTheFirstMomentTheChunkDoes) {
    const auto ends = platform::GapEnds(kLastByte);
    EXPECT_EQ(NextChunkStep(1, kLastByte, ends), ChunkStep::End);
    EXPECT_EQ(NextChunkStep(1, kLastByte, ends - 1ns), ChunkStep::GoOn);
}

}  // namespace

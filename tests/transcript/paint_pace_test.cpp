#include "transcript/paint_pace.h"

#include <gtest/gtest.h>

#include "platform/line_settings.h"

// A user at the logger's line sees every block as soon as it comes: the paint pace only holds
// back lines faster than it.
TEST(PaintPace, EveryBlockAtTheLoggersSpeedIsPaintedAsItComes) {
    constexpr int64_t kBlockBytes = 2000;  // the logger's records per block, framing aside
    constexpr int64_t kBitsPerByte = 10;   // start, 8 data, stop
    const int64_t blockMs = kBlockBytes * kBitsPerByte * 1000 / platform::kLoggerLine.BaudRate +
                            platform::kLoggerLine.ReadIntervalTimeout;
    EXPECT_TRUE(StreamPaintDue(blockMs)) << blockMs << " ms a block";
}

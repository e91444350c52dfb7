// What the windows share of their mechanics: their timers' intervals.

#include "widgets/Timing.h"

#include <gtest/gtest.h>

namespace widgets {
namespace {

// To the nearest millisecond: 1.005 s is a hair below 1005 ms as a double.
TEST(TimerInterval, TakesSecondsToTheNearestMillisecond) {
    const struct Case {
        double seconds;
        int milliseconds;
    } cases[] = {{0.75, 750}, {4, 4000}, {0.1, 100}, {0.5, 500}, {1.005, 1005}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TimerInterval(c.seconds).count(), c.milliseconds) << c.seconds;
    }
}

} // namespace
} // namespace widgets

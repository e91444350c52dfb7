#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "link/SSPA_Public.h"
#include "platform/FakeCounter.h"
#include "support/ProcessUsage.h"

using namespace SSPA_Public;

namespace {

// CounterFrequency is shared by the whole process, so it is reset on both sides of a test to keep
// one test's rate out of the next.
class WaitTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
};

} // namespace

TEST_F(WaitTest, CountsRoundToTheNearestEvenCount) {
    platform::FakeCounter counter(3'579'545);
    platform::ScopedTestCounter installed(counter);
    EXPECT_EQ(CountsFor(0.05), 178'977); // 178,977.25
    // Once set, this replaces the fake counter's own rate, which makes exact halves easy to reach.
    CounterFrequency = 10;
    // Rounding halves away from zero would give 3 here.
    EXPECT_EQ(CountsFor(0.25), 2); // 2.5 goes to the even neighbour
    EXPECT_EQ(CountsFor(0.35), 4); // 3.5
    EXPECT_EQ(CountsFor(0), 0);
}

TEST_F(WaitTest, StartUpRateWinsOverTheCounterRate) {
    platform::FakeCounter counter(1'000);
    platform::ScopedTestCounter installed(counter);
    // With no start-up rate set, the counter's 1,000 per second applies, from a reading of 0.
    EXPECT_EQ(DeadlineAfter(1.0), 1'000);
    CounterFrequency = 50;
    EXPECT_EQ(DeadlineAfter(1.0), 50);
}

TEST_F(WaitTest, DeadlinesAre64BitReadings) {
    const int64_t beyond32Bits = int64_t{1} << 40;
    platform::FakeCounter counter(1'000'000, beyond32Bits);
    platform::ScopedTestCounter installed(counter);
    const int64_t deadline = DeadlineAfter(0.5);
    // The start, 2^40, has only zeros in its low 32 bits, so a truncated reading would give just
    // 500,000.
    EXPECT_EQ(deadline, beyond32Bits + 500'000);
    EXPECT_FALSE(DeadlinePassed(deadline));
    counter.SetNow(deadline - 1);
    EXPECT_FALSE(DeadlinePassed(deadline));
    // The deadline itself already counts as passed.
    counter.SetNow(deadline);
    EXPECT_TRUE(DeadlinePassed(deadline));
    counter.SetNow(deadline + (int64_t{1} << 33));
    EXPECT_TRUE(DeadlinePassed(deadline));
    // near the top of the range the deadline saturates instead of wrapping negative
    counter.SetNow(INT64_MAX - 10);
    EXPECT_EQ(DeadlineAfter(1.0), INT64_MAX);
}

TEST_F(WaitTest, SpinWaitSleepsToTheExactCount) {
    platform::FakeCounter counter(3'579'545, 7);
    platform::ScopedTestCounter installed(counter);
    SpinWait(0.05);
    // The odd start of 7 shows that the wait is measured from the current reading, not from zero.
    EXPECT_EQ(counter.Now(), 7 + 178'977);
    const int sleeps = counter.SleepCount();
    SpinWait(0);
    EXPECT_EQ(counter.Now(), 7 + 178'977);
    // A wait of zero must not sleep at all, not even for a moment.
    EXPECT_EQ(counter.SleepCount(), sleeps);

    const int64_t deadline = counter.Now() + 1234;
    WaitUntil(deadline);
    EXPECT_EQ(counter.Now(), deadline);
}

TEST_F(WaitTest, WaitSecondsRunsEventsUntilItsDeadline) {
    bool postedBefore = false;
    bool postedDuring = false;
    QTimer::singleShot(0, [&] { postedBefore = true; });
    QTimer::singleShot(10, [&] { postedDuring = true; });
    // Taken before the wait starts, so it cannot be later than the wait's own deadline. The next
    // tests of real time use the same order.
    const int64_t earliest = DeadlineAfter(0.1);
    WaitSeconds(0.1);
    EXPECT_TRUE(DeadlinePassed(earliest));
    EXPECT_TRUE(postedBefore);
    EXPECT_TRUE(postedDuring);
}

TEST_F(WaitTest, WaitSecondsOfZeroHandlesNoEvent) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Returns without a single pass of the event loop, so even a timer that is already due stays
    // pending.
    WaitSeconds(0);
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST_F(WaitTest, WaitSecondsOnVirtualTimeReturnsAtTheDeadline) {
    platform::FakeCounter counter(1'000'000, 500);
    platform::ScopedTestCounter installed(counter);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    WaitSeconds(0.02);
    EXPECT_TRUE(ran);
    // 0.02 s at a million counts per second is 20,000 counts. Handling events must not carry the
    // virtual clock past the deadline.
    EXPECT_EQ(counter.Now(), 500 + 20'000);
}

TEST_F(WaitTest, WaitsDoNotBurnACore) {
    const double cpuBefore = support::CpuSeconds();
    SpinWait(0.2);
    WaitSeconds(0.2);
    // a spinning wait would use about 0.4 s of processor time
    EXPECT_LT(support::CpuSeconds() - cpuBefore, 0.15);
}

TEST_F(WaitTest, AWaitInsideAnEventOfAWaitLetsBothFinish) {
    bool innerDone = false;
    QTimer::singleShot(0, [&] {
        // Outlasts the outer wait on purpose: the outer deadline passes while this one still runs,
        // and the outer wait can return only after this handler has.
        WaitSeconds(0.05);
        innerDone = true;
    });
    const int64_t earliest = DeadlineAfter(0.02);
    WaitSeconds(0.02);
    EXPECT_TRUE(innerDone);
    EXPECT_TRUE(DeadlinePassed(earliest));
}

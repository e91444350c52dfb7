/*
 * Serves one process-wide counter: nanoseconds of the steady clock, or the counter a test has
 * installed, chosen afresh at each call of ActiveCounter.
 */
#include "platform/Counter.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

// Nanoseconds of the monotonic clock.
class SteadyCounter final : public Counter {
public:
    bool Frequency(int64_t& countsPerSecond) override {
        countsPerSecond = 1'000'000'000;
        return std::chrono::steady_clock::is_steady;
    }
    bool Read(int64_t& count) override {
        count = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
        return true;
    }
    // The deadline is a count on the same scale as Read, not a length of time; one already past
    // returns without blocking.
    void SleepUntil(int64_t deadline) override {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
    }
};

SteadyCounter steadyCounter;
// Borrowed and never deleted here, so it must stay alive until it is replaced or reset.
Counter* testCounter = nullptr;

} // namespace

Counter& ActiveCounter() {
    return testCounter ? *testCounter : steadyCounter;
}

void SetCounterForTest(Counter* counter) {
    testCounter = counter;
}

} // namespace platform

/*
 * Keeps a count that stands still until SleepUntil, SetNow or Advance moves it, so tests get
 * exact, repeatable times.
 */
#include "platform/FakeCounter.h"

#include <cmath>

namespace platform {

FakeCounter::FakeCounter(int64_t countsPerSecond, int64_t start)
    : frequency_(countsPerSecond), now_(start) {}

bool FakeCounter::Frequency(int64_t& countsPerSecond) {
    countsPerSecond = available_ ? frequency_ : 0;
    return available_;
}

bool FakeCounter::Read(int64_t& count) {
    count = now_;
    return true;
}

void FakeCounter::SleepUntil(int64_t deadline) {
    // Counted even when the deadline has passed and the time stays put.
    ++sleeps_;
    if (deadline > now_) {
        now_ = deadline;
    }
}

void FakeCounter::SetFrequencyAvailable(bool available) {
    available_ = available;
}

void FakeCounter::SetNow(int64_t count) {
    now_ = count;
}

void FakeCounter::Advance(int64_t counts) {
    now_ += counts;
}

int64_t FakeCounter::CountsFor(double seconds) const {
    // Under the default rounding mode ties go to even: at 10 counts per second, 0.25 s is 2.5 and
    // gives 2.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(frequency_) * seconds));
}

double FakeCounter::SecondsAt(int64_t count) const {
    return frequency_ > 0 ? static_cast<double>(count) / static_cast<double>(frequency_) : 0.0;
}

} // namespace platform

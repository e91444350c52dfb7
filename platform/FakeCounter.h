#pragma once

// A counter on virtual time for tests: its rate is set by the test and a sleep moves the time
// forward at once, so a 2 s reply window costs no real time.

#include <cstdint>

#include "platform/Counter.h"

namespace platform {

class FakeCounter final : public Counter {
public:
    explicit FakeCounter(int64_t countsPerSecond = 1'000'000'000, int64_t start = 0);

    bool Frequency(int64_t& countsPerSecond) override;
    bool Read(int64_t& count) override;
    void SleepUntil(int64_t deadline) override; // jumps to the deadline when it lies ahead

    void SetFrequencyAvailable(bool available); // false: Frequency() reports no counter
    int64_t FrequencyValue() const { return frequency_; }

    int64_t Now() const { return now_; }
    void SetNow(int64_t count);
    void Advance(int64_t counts);
    // Seconds as counts at this rate, to the nearest count, and back.
    int64_t CountsFor(double seconds) const;
    double SecondsAt(int64_t count) const;

    int SleepCount() const { return sleeps_; }

private:
    int64_t frequency_;
    int64_t now_;
    bool available_ = true;
    int sleeps_ = 0;
};

// Installs a counter as the active one for the life of the object.
class ScopedTestCounter {
public:
    explicit ScopedTestCounter(Counter& counter) { SetCounterForTest(&counter); }
    ~ScopedTestCounter() { SetCounterForTest(nullptr); }
    ScopedTestCounter(const ScopedTestCounter&) = delete;
    ScopedTestCounter& operator=(const ScopedTestCounter&) = delete;
};

} // namespace platform

#pragma once

#include <cstdint>

namespace platform {

// The high-resolution counter: a monotonic 64-bit count and its rate.
class Counter {
public:
    virtual ~Counter() = default;
    // Counts per second; false when the machine has no such counter.
    virtual bool Frequency(int64_t& countsPerSecond) = 0;
    // The current count; false when it cannot be read.
    virtual bool Read(int64_t& count) = 0;
    // Blocks the thread, without running the event loop, until the count reaches deadline.
    virtual void SleepUntil(int64_t deadline) = 0;
};

// The counter over the system's monotonic clock, unless a test has installed its own.
Counter& ActiveCounter();
void SetCounterForTest(Counter* counter); // nullptr restores the real one

} // namespace platform

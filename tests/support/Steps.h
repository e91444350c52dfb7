#pragma once

// A test's actions as steps, run from a timer inside the loop under test (a polling loop inside
// a click, a modal window): each step's action runs once its condition holds.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

struct Step {
    std::string what;
    std::function<bool()> until;
    std::function<void()> then;
};

inline Step Do(std::string what, std::function<void()> then) {
    return {std::move(what), [] { return true; }, std::move(then)};
}
inline Step WaitFor(std::string what, std::function<bool()> until) {
    return {std::move(what), std::move(until), {}};
}

// Runs start (which returns when the loop under test has ended) with the steps driven every
// intervalMs (0: at every pass of the event loop, as virtual time needs); once every step has
// run, afterLast runs on each tick until start returns. A step that waits longer than timeoutMs
// of real time fails the test and ends the steps. Returns how many steps ran.
inline size_t RunSteps(std::vector<Step>& steps, int timeoutMs, const std::function<void()>& start,
                       const std::function<void()>& afterLast, int intervalMs = 5) {
    size_t index = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    driver.setInterval(intervalMs);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        while (index < steps.size() && steps[index].until()) {
            const auto then = steps[index].then;
            ++index;
            clock.restart();
            if (then) {
                then();
            }
        }
        if (index < steps.size() && clock.elapsed() > timeoutMs) {
            ADD_FAILURE() << "timed out waiting for: " << steps[index].what;
            index = steps.size();
        }
        if (index >= steps.size() && afterLast) {
            afterLast();
        }
    });
    driver.start();
    start();
    driver.stop();
    return index;
}

} // namespace test

#pragma once

// An access key given while the device falls silent, from the console fixture's hook on the line
// (input given while the program waits for the device).

#include "sim/Simulator.h"
#include "tests/console/ConsoleFixture.h"
#include "tests/support/QueuedInput.h"

#include <atomic>
#include <cstddef>
#include <ostream>
#include <string>

namespace test {

// An access key pressed as the device falls silent: during the first exchange that gets no
// answer, or with the answer to a command after which the device says nothing more.
struct SilenceCase {
    const char* name;
    bool silentFirst;
    const char* during; // the command it comes with, when not silentFirst (nullptr: any)
    int acts;           // how often the key's button acts
};
inline void PrintTo(const SilenceCase& c, std::ostream* out) {
    *out << c.name;
}

// Arms the device for the case and gives the hook that presses Alt and key in window; given
// (when set) receives how many commands the device had taken when the key was pressed.
inline CommandHook::Hook AccessKeyAsTheDeviceFallsSilent(const SilenceCase& c,
                                                         sim::Simulator& device, QWindow* window,
                                                         Qt::Key key,
                                                         std::atomic<size_t>* given = nullptr) {
    const bool silentFirst = c.silentFirst;
    const std::string during = c.during ? c.during : "";
    if (silentFirst) {
        device.SetFault(sim::Fault::Silence);
    }
    return [&device, window, key, silentFirst, during, given](const std::string& command) {
        if (!silentFirst && !during.empty() && command != during) {
            return false;
        }
        QueueKey(window, key, Qt::AltModifier);
        if (given) {
            *given = device.ReceivedCommandTexts().size();
        }
        if (!silentFirst) {
            device.SetFault(sim::Fault::Silence);
        }
        return true;
    };
}

} // namespace test

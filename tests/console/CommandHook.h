#pragma once

// A hook on the device's side of the line: it runs on the simulator's thread as each command
// comes in, before the answer goes out, while the program waits for that answer without
// yielding. Input queued there (tests/support/QueuedInput.h) is input the operator gives while
// the program is busy.

#include "platform/QtSerialPort.h"
#include "sim/Simulator.h"
#include "tests/support/QueuedInput.h"

#include <QString>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace test {

class CommandHook {
public:
    // Runs for each command from now on, on the simulator's thread, until it returns true; an
    // empty hook ends it.
    using Hook = std::function<bool(const std::string& command)>;

    void Set(Hook hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        hook_ = std::move(hook);
    }

    void Run(const std::string& command) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hook_ && hook_(command)) {
            hook_ = nullptr;
        }
    }

private:
    std::mutex mutex_;
    Hook hook_;
};

// The simulated device on port 1, as the console's fixture starts it, with the hook on its line.
inline void StartHookedDevice(std::unique_ptr<sim::Simulator>& simulator, CommandHook& hook,
                              const sim::DeviceIdentity& identity = {}) {
    simulator = std::make_unique<sim::Simulator>(sim::DeviceModel(identity));
    simulator->SetTrafficHandler(
        [&hook](bool received, const std::string&, const sim::ReceivedFrame& frame) {
            if (received && frame.Accepted) {
                hook.Run(frame.Command);
            }
        });
    std::string error;
    ASSERT_TRUE(simulator->Start(&error)) << error;
    platform::StorePortDevice(1, QString::fromStdString(simulator->PortPath()));
}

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

#pragma once

// The simulated device on scripted ports in virtual time: every frame the link writes to one of
// its ports is answered by the simulator as from its pseudo-terminal, logged, seen by its traffic
// handler and hit by its faults, but at once; the transmit, reply and event-loop waits cost no
// real time. While one lives its fake counter is the program's counter.

#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "sim/Simulator.h"
#include "tests/support/VirtualLoopTime.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace test {

class ScriptedDevice {
public:
    // device gives the simulator that answers each frame, looked up as the frame goes out
    // (nullptr: nothing answers).
    explicit ScriptedDevice(std::function<sim::Simulator*()> device) : device_(std::move(device)) {}
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    // A port on this line, closed.
    std::unique_ptr<platform::FakeSerialPort> NewPort() {
        auto port = std::make_unique<platform::FakeSerialPort>(counter_);
        platform::FakeSerialPort* line = port.get();
        port->SetResponder([this, line](const std::string& written) {
            sim::Simulator* device = device_();
            if (!device) {
                return std::string();
            }
            std::chrono::milliseconds delay{0};
            const std::string reply = device->Answer(written, &delay).Reply;
            if (delay.count() > 0) {
                line->DeliverAfter(reply, std::chrono::duration<double>(delay).count());
                return std::string();
            }
            return reply;
        });
        return port;
    }

private:
    std::function<sim::Simulator*()> device_;
    platform::FakeCounter counter_{1'000'000'000, 1'000};
    platform::ScopedTestCounter installed_{counter_};
    VirtualLoopTime loopTime_{counter_};
};

} // namespace test

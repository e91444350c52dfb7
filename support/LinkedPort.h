#pragma once

// The program's side of a simulated line, shared by the end-to-end tests and the benchmarks:
// the real Qt serial port, found as port 1 through a private settings store, opened and
// attached to the device link.

#include "link/SSPA_Public.h"
#include "platform/FakeSettingsStore.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialPort.h"

#include <QString>
#include <memory>
#include <string>

namespace support {

class LinkedPort {
public:
    // device: the pseudo-terminal, or a link to one, that port 1 opens.
    explicit LinkedPort(const std::string& device) {
        platform::StorePortDevice(1, QString::fromStdString(device));
    }
    ~LinkedPort() { SSPA_Public::AttachPort(nullptr); }
    LinkedPort(const LinkedPort&) = delete;
    LinkedPort& operator=(const LinkedPort&) = delete;

    // Opens the port as Connect does and attaches it; false with the port's reason in *error.
    bool Open(std::string* error) {
        if (!port_->SetPortOpen(true) || !port_->SetInputMode(1)) {
            *error = port_->LastError();
            return false;
        }
        SSPA_Public::AttachPort(port_.get());
        return true;
    }

    platform::SerialPort& Port() { return *port_; }

private:
    platform::FakeSettingsStore store_; // never the user's own settings
    platform::ScopedSettingsStoreForTest useStore_{store_};
    std::unique_ptr<platform::SerialPort> port_ = platform::CreateSerialPort();
};

} // namespace support

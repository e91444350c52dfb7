#pragma once

// The options the program keeps from one run to the next in the settings store: their section,
// keys, text forms and defaults, read once at start-up and written by the options window and
// the address entries.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class SerialPort;

// The options as the start-up takes them from the store.
struct StartupOptions {
    // The message for each entry that could not be used, in the order of the keys.
    std::vector<QString> Corrupt;
    // The stored address, 0 for one that cannot be used; nullopt when none is stored.
    std::optional<int> ConnectAddress;
    // nullopt where the stored text cannot be read: the variable is left as it was.
    std::optional<bool> AudibleNotify;
    std::optional<bool> RS232;
    std::optional<int16_t> RS485Control;
};

// Reads the options of application in their order: "Settings", "CommPort" and "Handshaking"
// go to port at once (an absent or rejected one leaves the port's own), then "ConnectAddress",
// "AudibleNotify", "RS232" and "RS485Control"; absent Booleans are True, an absent
// "RS485Control" 0.
StartupOptions ReadStoredOptions(const QString& application, SerialPort& port);

// What the options window's OK stores besides the port's own three.
struct SavedOptions {
    bool AudibleNotify = false;
    bool Engineer = false;
    bool RS232 = false;
    int RS485Control = 0;
};

// Stores the seven options the options window chose, in this order: the port's settings text
// as it reads back, its number and handshaking, then "AudibleNotify", "Engineer", "RS232" and
// "RS485Control".
void WriteStoredOptions(const QString& application, const SerialPort& port,
                        const SavedOptions& options);

// Stores the address that the next connect uses.
void WriteConnectAddress(const QString& application, int address);

} // namespace platform

/*
 * Carries the program's options between the active settings store and the code that uses them, one
 * text per key in a single section. At start-up three options end in the port, which has the last
 * word on them, and the others are parsed into the returned struct. Saving runs the other way and
 * takes the port's three from what the port now holds. No option is cached here, so a read always
 * asks the store again.
 */
#include "platform/StoredOptions.h"

#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/StoredValues.h"

#include <limits>

namespace platform {

namespace {

constexpr const char* kSection = "Properties";

// Every option reads as the empty text when it is not stored.
QString ReadOption(const QString& application, const char* key) {
    // A stored empty text looks the same as a missing key, so callers treat both as absent.
    return ActiveSettingsStore().Read(application, kSection, key, QString());
}

void WriteOption(const QString& application, const char* key, const QString& value) {
    ActiveSettingsStore().Write(application, kSection, key, value);
}

QString BooleanText(bool value) {
    return value ? "True" : "False";
}

// An absent Boolean is True; one that is no Boolean text is left as it was.
std::optional<bool> StartupBoolean(const QString& text) {
    // The empty test comes first because the parser gives nullopt for empty text, which would
    // leave the caller's variable alone instead of making it True. "0" gives false, "yes" gives
    // nullopt.
    return text.isEmpty() ? std::optional<bool>(true) : ParseStoredBoolean(text);
}

} // namespace

// Call this while the port is closed: an open port rejects SetCommPort and keeps its number.
StartupOptions ReadStoredOptions(const QString& application, SerialPort& port) {
    StartupOptions options;

    const QString settings = ReadOption(application, "Settings");
    if (!settings.isEmpty() && !port.SetSettings(settings.toStdString())) {
        options.Corrupt.push_back(
            "Corrupted Registry entry for data format or baud rate, using default.");
    }

    const QString commPort = ReadOption(application, "CommPort");
    if (!commPort.isEmpty()) {
        // The range only makes the cast to int lossless. The port itself takes 1 to 16, so "40"
        // parses but leaves the port's number as it was.
        if (const auto number = ParseStoredWhole(commPort, std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max())) {
            port.SetCommPort(int(*number));
        }
    }

    const QString handshaking = ReadOption(application, "Handshaking");
    if (!handshaking.isEmpty()) {
        const auto number = ParseStoredWhole(handshaking, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max());
        // Text that is no number and a mode the port refuses end in the same message; the port
        // then keeps its present mode.
        if (!number || !port.SetHandshaking(int(*number))) {
            options.Corrupt.push_back("Corrupted Registry entry for handshaking, using default.");
        }
    }

    const QString address = ReadOption(application, "ConnectAddress");
    if (!address.isEmpty()) {
        // "7.5" is taken as 8, while "32" is out of range and gives 0 with a message. A stored "0"
        // gives 0 without one.
        if (const auto number = ParseStoredWhole(address, 0, 31)) {
            options.ConnectAddress = int(*number);
        } else {
            options.Corrupt.push_back("Corrupted Registry entry for address, using default.");
            options.ConnectAddress = 0;
        }
    }

    options.AudibleNotify = StartupBoolean(ReadOption(application, "AudibleNotify"));
    options.RS232 = StartupBoolean(ReadOption(application, "RS232"));

    const QString rs485 = ReadOption(application, "RS485Control");
    if (rs485.isEmpty()) {
        options.RS485Control = 0;
    } else if (const auto number = ParseStoredWhole(rs485, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max())) {
        options.RS485Control = int16_t(*number);
    }
    return options;
}

void WriteStoredOptions(const QString& application, const SerialPort& port,
                        const SavedOptions& options) {
    WriteOption(application, "Settings", QString::fromLatin1(port.Settings().c_str()));
    WriteOption(application, "CommPort", QString::number(port.CommPort()));
    WriteOption(application, "Handshaking", QString::number(port.Handshaking()));
    WriteOption(application, "AudibleNotify", BooleanText(options.AudibleNotify));
    WriteOption(application, "Engineer", BooleanText(options.Engineer));
    WriteOption(application, "RS232", BooleanText(options.RS232));
    WriteOption(application, "RS485Control", QString::number(options.RS485Control));
}

// The address is not checked here, so pass 0 to 31: a stored 40 would be reported as corrupt at
// the next start and replaced by 0.
void WriteConnectAddress(const QString& application, int address) {
    WriteOption(application, "ConnectAddress", QString::number(address));
}

} // namespace platform

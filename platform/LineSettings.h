#pragma once

// The line settings text ("9600,n,8,1": data rate, parity letter, data bits, stop bits), read
// the same way by the real port and the fake one.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The data rates a port accepts, in bits per second.
inline constexpr std::array kDataRates{110,  300,   600,   1200,  2400,  4800,
                                       9600, 19200, 38400, 57600, 115200};

struct LineSettings {
    int DataRate = 9600;
    char Parity = 'n'; // n e o m s
    int DataBits = 8;  // 5 to 8
    int StopBits = 1;  // 1 or 2
};

// Four fields joined by "," with nothing around them; the parity letter in either case. No
// 1.5 stop bits: Linux accepts them silently and sends one. nullopt for any other text.
std::optional<LineSettings> ParseLineSettings(std::string_view text);

// The text of the settings as a port reads it back: parity in lower case ("2400,e,7,1").
std::string LineSettingsText(const LineSettings& line);

} // namespace platform

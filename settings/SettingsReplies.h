#pragma once

// How the settings window reads the device's replies: thresholds, the address and the points of
// the four calibration tables. Plain functions over the reply text, testable
// without a window; numbers are read locale-independently.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace settings {

// A field of a table point that the device reports switched off ("D").
inline constexpr int16_t kPointOff = -100;

// A point whose reply could not be read has NotRead set: its values are unknown (0 here), so the
// window shows it empty and sends nothing of it that the operator has not typed.

struct RFLevelPoint {
    float Volts = 0;   // detector voltage
    int16_t Level = 0; // RF level in dBm, 0 to 255
    bool NotRead = false;
};

struct PiNPoint {
    int16_t DAC = 0;
    uint8_t AttenLevel = 0; // the point's own index
    bool NotRead = false;
};

struct TempCompPoint {
    float Comp = 0;   // dB
    int16_t Temp = 0; // degrees C; the older firmware's fixed one also when not read
    bool NotRead = false;
};

inline constexpr int kRFLevelPoints = 26;
inline constexpr int kPiNPoints = 41;
inline constexpr int kTempCompPoints = 8;
inline constexpr int kRFTempCompPoints = 3;

using RFLevelPoints = std::array<RFLevelPoint, kRFLevelPoints>;
using PiNPoints = std::array<PiNPoint, kPiNPoints>;
using TempCompPoints = std::array<TempCompPoint, kTempCompPoints>;
using RFTempCompPoints = std::array<TempCompPoint, kRFTempCompPoints>;

// A threshold value after "T1=" in tenths of a dBm: any "D" is off (-5), else the leading
// number times ten, halves to even.
int ThresholdTenths(std::string_view value);

// The address a "U=" value carries; none when the value is empty or its character lies outside
// "@" (0) to "_" (31).
std::optional<int> AddressFromReply(std::string_view value);

// The table points. Each returns false for a reply it cannot read, which it stores as not read:
// neither switched off nor a value an earlier opening or another device left behind.

// A temperature-compensation point of firmware 6.0 and above, from the text after the echoed
// point name ("RT02" or "H03"): ".25=1.5" (25 C, 1.5 dB), ".40=D" (40 C, off), "=D" (0 C, off).
bool ReadTempCompPoint(std::string_view afterName, TempCompPoint& point);

// A point of the older firmware's system table, from the whole reply ("H+025=0.8", "H-050=D");
// its temperature is the index's fixed one whatever the reply says.
bool ReadClassOneTempCompPoint(std::string_view reply, int index, TempCompPoint& point);

// An RF level point from the text after "Rnn=": "P35V2.115" (35 dBm at 2.115 V), "D" (off).
bool ReadRFLevelPoint(std::string_view afterEquals, RFLevelPoint& point);

// A PIN-diode point from the text after "Pnn=": "137", "D" (off). The level is the index.
bool ReadPiNPoint(std::string_view afterEquals, int index, PiNPoint& point);

} // namespace settings

#pragma once

// The device's commands: each exchange with its command, the text its reply must hold, the
// longest reply and the attempts; and the value forms of commands and replies: numbers written
// into commands, the readings of reply values, display formats and the names of
// calibration-table points. The value forms are pure functions, locale-independent: "." is the
// decimal point whatever the user's locale.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/Frame.h"         // AddressChar
#include "link/StatusLetters.h" // the letters of the replies

namespace SSPA_Public {

// Attempts of every exchange but the address change "U=", which makes one.
inline constexpr uint8_t kCommandAttempts = 3;
inline constexpr uint8_t kAddressChangeAttempts = 1;

// The longest reply texts the exchanges accept, in characters: readings such as "VR?" and "G?"
// (15), identity, status and most settings (20), alarm letters (35). Each exchange below names
// its own.
inline constexpr uint8_t kShortReplyChars = 15;
inline constexpr uint8_t kReplyChars = 20;
inline constexpr uint8_t kAlarmReplyChars = 35;

// One exchange: the command (for a setting, the text its value follows), the text the reply must
// hold, the longest reply accepted and the attempts.
struct Exchange {
    std::string_view Command;
    std::string_view Expected;
    uint8_t MaxReplyLen = kReplyChars;
    uint8_t Attempts = kCommandAttempts;
};

// SendCommand with the exchange's attempts, longest reply and expected text; the second form
// sends the command followed by the value ("S=" and "O").
bool SendCommand(const Exchange& exchange, std::string& Reply);
bool SendCommand(const Exchange& exchange, std::string_view value, std::string& Reply);

// The queries. Where the windows read one command with two longest replies, each is named by
// the window that uses it; an unnamed one serves every other window.

// Identity and configuration.
inline constexpr Exchange kTypeQuery{"CT?", "CT="};
inline constexpr Exchange kFirmwareQuery{"CV?", "CV="};
inline constexpr Exchange kPlatformQuery{"CH?", "CH="};
inline constexpr Exchange kSnapshotPlatformQuery{"CH?", "CH=", kShortReplyChars};
inline constexpr Exchange kPinDiodeQuery{"CP?", "CP="}; // an SSPA's PIN-diode text
inline constexpr Exchange kPriorityQuery{"CP?", "CP="}; // the controller's PathPriority
inline constexpr Exchange kAddressQuery{"U?", "U="};
inline constexpr Exchange kLoadAddressQuery{"U?", "U=", kShortReplyChars};
inline constexpr Exchange kConfigQuery{"CM?", "CM="};
inline constexpr Exchange kLoadConverterQuery{"TX?", "TX=", kShortReplyChars};
inline constexpr Exchange kSnapshotConverterQuery{"TX?", "TX="};
inline constexpr Exchange kShutdownQuery{"CS?", "CS="};
inline constexpr Exchange kSnapshotShutdownQuery{"CS?", "CS=", kShortReplyChars};
inline constexpr Exchange kAlarmStyleQuery{"CA?", "CA="};
inline constexpr Exchange kSnapshotAlarmStyleQuery{"CA?", "CA=", kShortReplyChars};
inline constexpr Exchange kAuxSenseQuery{"CX?", "CX="};
inline constexpr Exchange kSnapshotAuxSenseQuery{"CX?", "CX=", kShortReplyChars};
inline constexpr Exchange kFanControlQuery{"CF?", "CF="};

// Status and readings.
inline constexpr Exchange kStatusQuery{"S?", "S="};
inline constexpr Exchange kAlarmQuery{"A?", "A=", kAlarmReplyChars};
inline constexpr Exchange kGainQuery{"G?", "G=", kShortReplyChars};
inline constexpr Exchange kSnapshotGainQuery{"G?", "G="};
inline constexpr Exchange kRFLevelQuery{"VR?", "VR=", kShortReplyChars};
inline constexpr Exchange kReflectedLevelQuery{"VR2?", "VR2=", kShortReplyChars};
inline constexpr Exchange kTemperature1Query{"VT?", "VT=", kShortReplyChars};
inline constexpr Exchange kTemperature2Query{"VT2?", "VT2=", kShortReplyChars};
inline constexpr Exchange kAlarmWindowRail5Query{"V5?", "V5="};
inline constexpr Exchange kAlarmWindowRail11Query{"V11?", "V11="};
inline constexpr Exchange kAlarmWindowRail11LCQuery{"V11LC?", "V11LC="};
inline constexpr Exchange kAlarmWindowRailMinus10Query{"V-10?", "V-10="};
inline constexpr Exchange kAlarmWindowRail14Query{"V14?", "V14="};
inline constexpr Exchange kSnapshotRail5Query{"V5?", "V5=", kShortReplyChars};
inline constexpr Exchange kSnapshotRail11Query{"V11?", "V11=", kShortReplyChars};
inline constexpr Exchange kSnapshotRail11LCQuery{"V11LC?", "V11LC=", kShortReplyChars};
inline constexpr Exchange kSnapshotRailMinus10Query{"V-10?", "V-10=", kShortReplyChars};
inline constexpr Exchange kSnapshotRail14Query{"V14?", "V14=", kShortReplyChars};
inline constexpr Exchange kLoadRFMinQuery{"T1?", "T1="};
inline constexpr Exchange kLoadRFMaxQuery{"T2?", "T2="};
inline constexpr Exchange kLoadReflectedMaxQuery{"T3?", "T3="};
inline constexpr Exchange kSnapshotRFMinQuery{"T1?", "T1=", kShortReplyChars};
inline constexpr Exchange kSnapshotRFMaxQuery{"T2?", "T2=", kShortReplyChars};
inline constexpr Exchange kSnapshotReflectedMaxQuery{"T3?", "T3=", kShortReplyChars};
inline constexpr Exchange kOnlineQuery{"O?", "O="};
inline constexpr Exchange kPathAQuery{"PA?", "PA="};
inline constexpr Exchange kPathBQuery{"PB?", "PB="};

// The calibration-table points, by their number as the device names them ("R00" to "R25", "P00"
// to "P40", "RT01" to "RT03", "H01" to "H08") or, for the class-1 system table, by index 0 to 7
// ("H-050" to "H+125"). A number outside the table is taken as its nearest point.
Exchange RFTempCompPointQuery(int number); // "RT01?"; the reply holds "RT01"
Exchange TempCompPointQuery(int number);   // "H01?"; "H01"
Exchange ClassOnePointQuery(int index);    // "H-050?"; "H-050", 15 characters
Exchange RFLevelPointQuery(int number);    // "R07?"; "R07="
Exchange PiNPointQuery(int number);        // "P07?"; "P07="
// The PIN-diode point that maintenance mode shows: any reply naming a "P" will do.
Exchange PiNPointShownQuery(int number);

// The settings and actions; each sends its command followed by a value.
inline constexpr Exchange kStatusSetting{"S=", "S="};  // a status letter
inline constexpr Exchange kCommsModeCommand{"", "S="}; // the bare words "LLO" and "REM"
inline constexpr Exchange kGainSetting{"G=", "G=", kShortReplyChars};
inline constexpr Exchange kRFMinSetting{"T1=", "T1=", kShortReplyChars};
inline constexpr Exchange kRFMaxSetting{"T2=", "T2=", kShortReplyChars};
inline constexpr Exchange kReflectedMaxSetting{"T3=", "T3=", kShortReplyChars};
inline constexpr Exchange kShutdownSetting{"CS=", "CS="};
inline constexpr Exchange kFanControlSetting{"CF=", "CF="};
inline constexpr Exchange kAuxSenseSetting{"CX=", "CX="};
inline constexpr Exchange kAlarmStyleSetting{"CA=", "CA="};
inline constexpr Exchange kConverterSetting{"TX=", "TX=", kShortReplyChars};
inline constexpr Exchange kConfigSetting{"CM=", "CM=", kShortReplyChars};
inline constexpr Exchange kPrioritySetting{"CP=", "CP=", kShortReplyChars};
inline constexpr Exchange kAddressSetting{"U=", "U=", kReplyChars, kAddressChangeAttempts};
inline constexpr Exchange kClearLatchedCommand{"ZA", "A=", kAlarmReplyChars}; // no value
// A table point's write: the point's name, then its value.
// The temperature-compensation writes need only the point's name in the reply: the echo of a
// point switched off has no temperature ("RT01=D").
Exchange RFLevelPointSetting(int number);    // "R07=" and the volts; "R07="
Exchange PiNPointSetting(int number);        // "P07=" and the DAC value; "P07="
Exchange RFTempCompPointSetting(int number); // "RT01." and "25=-1.5"; "RT01"
Exchange TempCompPointSetting(int number);   // "H01." and "25=-1.5"; "H01"
Exchange ClassOnePointSetting(int index);    // "H-050" and "=1.5"; "-050=", 15 characters

// A value written into a command: a blank before a number that is not negative, "-" before a
// negative one, no "0" before the point below 1, at most 7 significant digits (" 12.5", "-5.2",
// " .5", " 0"). Non-finite values give " 0".
std::string SignedNumberText(float value);

// The number at the start of a reply value: blanks skipped, optional sign, digits, optional "."
// and digits; reading stops at the first character that cannot continue it. No number reads 0.
double LeadingNumber(std::string_view text);

// The whole text as a number (blanks around it allowed, the LeadingNumber syntax, at least one
// digit); false when any other character stands in it.
bool WholeTextNumber(std::string_view text, double& value);

// The whole text as a 16-bit whole number, taken to the nearest whole number (halves to even);
// false when it is not a number or lies outside -32768 to 32767.
bool WholeTextInt16(std::string_view text, int16_t& value);

// The nearest whole number, halves to the even neighbour (122.5 gives 122); saturates at the
// 64-bit range, NaN gives 0.
int64_t NearestEven(double value);

// The display patterns "#.0" (decimals 1, no zero before the point), "#0.0", "#0.00" and "#0":
// rounded to the shown precision with halves away from zero, decided on the shortest decimal
// text of the value (0.15 gives 0.2); never "-0.0". Non-finite values print as "nan", "inf",
// "-inf".
std::string FormatNumber(double value, int decimals, bool zeroBeforePoint, char point = '.');

// The reply from its (prefixLength + 1)-th character on: the value after the echoed prefix
// ("CT=" is 3). Empty when the reply is shorter.
std::string_view ValueText(std::string_view reply, std::size_t prefixLength);

// "D" anywhere in a value marks a threshold or table point that is switched off.
inline constexpr char DisabledMark = 'D';
bool HasDisabledMark(std::string_view value);

// The address an address character carries (code minus 64; "@" is 0), for any byte 0 to 255.
int AddressFromChar(char addressChar);

// A calibration-table point: the family letters and the number in two digits ("R07", "P40",
// "RT01", "H08"). Queries add "?".
std::string TablePointName(std::string_view family, int number);

// The fixed temperatures of the class-1 system table, index 0 to 7: -50, -25, 0 ... 125.
int ClassOneTemperature(int index);
// Its point names: "H-050", "H-025", "H+000", "H+025" ... "H+125" (queries add "?").
std::string ClassOnePointName(int index);
// The text a class-1 point write's reply must hold: "-050=", "000=", "125=".
std::string ClassOneWriteExpected(int index);

} // namespace SSPA_Public

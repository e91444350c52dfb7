#pragma once

// The value forms of commands and replies: numbers written into commands, the readings of reply
// values, display formats and the names of calibration-table points. Pure functions,
// locale-independent: "." is the decimal point whatever the user's locale.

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
// (15), identity, status and most settings (20), alarm letters (35). Each command's own length
// stands in its table; a few are read with another one in some windows.
inline constexpr uint8_t kShortReplyChars = 15;
inline constexpr uint8_t kReplyChars = 20;
inline constexpr uint8_t kAlarmReplyChars = 35;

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

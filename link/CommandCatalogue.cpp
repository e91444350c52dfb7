#include "link/CommandCatalogue.h"

#include "link/SSPA_Public.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace SSPA_Public {
namespace {

// A finite number as its decimal digits (no leading zero, at least one digit) and the power of
// ten of the first digit, from to_chars' scientific form.
struct Decimal {
    bool negative = false;
    std::string digits;
    // 12.5 is held as digits "125" with exponent 1, and 0.05 as "5" with exponent -2.
    int exponent = 0;
};

// Expects a finite number in to_chars' form: "-1.25e+01" gives negative, digits "125" and exponent
// 1.
Decimal ParseScientific(const char* first, const char* last) {
    Decimal d;
    const char* p = first;
    if (p != last && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits += *p;
        }
    }
    if (p != last) {
        ++p; // 'e'
        const bool negativeExponent = p != last && *p == '-';
        // The sign is stepped over by hand because from_chars does not accept a leading '+'.
        if (p != last && (*p == '-' || *p == '+')) {
            ++p;
        }
        int exponent = 0;
        std::from_chars(p, last, exponent);
        d.exponent = negativeExponent ? -exponent : exponent;
    }
    return d;
}

// Shortest round-trip digits of a double.
Decimal ShortestDecimal(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return ParseScientific(buffer, result.ptr);
}

// Seven significant digits of a float, correctly rounded from its exact value.
Decimal SevenDigitDecimal(float value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    return ParseScientific(buffer, result.ptr);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest number at position i of text: optional sign, digits, optional "." and digits.
// Returns the end of what was read (i itself when no digit stands there) and its value.
std::size_t ReadNumber(std::string_view text, std::size_t i, double& value) {
    const std::size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    std::size_t digitCount = 0;
    // from_chars reports overflow and underflow with the same error. A non-zero digit before the
    // point tells them apart: such a number was too large and becomes the largest double,
    // otherwise it was too small and becomes 0.
    bool integerNonZero = false;
    while (i < text.size() && IsDigit(text[i])) {
        integerNonZero = integerNonZero || text[i] != '0';
        ++i;
        ++digitCount;
    }
    std::size_t end = i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digitCount;
        }
        end = i;
    }
    // A lone sign or point is no number, so the start before the sign is returned; callers
    // recognise failure by that. "5." and ".5" both pass.
    if (digitCount == 0) {
        value = 0;
        return start;
    }
    double magnitude = 0;
    const auto result = std::from_chars(text.data() + numberStart, text.data() + end, magnitude,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        magnitude = integerNonZero ? std::numeric_limits<double>::max() : 0.0;
    }
    value = negative ? -magnitude : magnitude;
    return end;
}

// Pads with zeros at the very front, so the value must not be negative: the zeros would land
// before its '-'. Callers pass the magnitude and add the sign themselves.
std::string Digits(int64_t value, std::size_t minimumWidth) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.size() < minimumWidth) {
        text.insert(0, minimumWidth - text.size(), '0');
    }
    return text;
}

// The texts of one family's points, made once for the run so that exchanges can view them.
struct PointTexts {
    std::vector<std::string> Commands;
    std::vector<std::string> Expected;
    int First = 0;
    uint8_t MaxReplyLen = kReplyChars;

    Exchange At(int number) const {
        const int last = First + static_cast<int>(Commands.size()) - 1;
        const auto i = static_cast<std::size_t>(std::clamp(number, First, last) - First);
        return {Commands[i], Expected[i], MaxReplyLen};
    }
};

// Points first to last of a family: the name ("R07") and what follows it in the command and in
// the expected text.
PointTexts NumberedPoints(std::string_view family, int first, int last, std::string_view command,
                          std::string_view expected) {
    PointTexts texts;
    texts.First = first;
    for (int n = first; n <= last; ++n) {
        const std::string name = TablePointName(family, n);
        texts.Commands.push_back(name + std::string(command));
        texts.Expected.push_back(name + std::string(expected));
    }
    return texts;
}

// The class-1 system table by its fixed temperatures: a query "H-050?" answered with "H-050",
// or a write "H-050" and its value answered with "-050=".
PointTexts ClassOnePoints(bool write) {
    PointTexts texts;
    texts.MaxReplyLen = kShortReplyChars;
    for (int i = 0; i < 8; ++i) {
        const std::string name = ClassOnePointName(i);
        texts.Commands.push_back(write ? name : name + "?");
        texts.Expected.push_back(write ? ClassOneWriteExpected(i) : name);
    }
    return texts;
}

// A point of the family that make builds, on its first call; every lambda passed is a type of
// its own, so each family keeps its own texts.
template <class Make> Exchange Cached(Make make, int number) {
    static const PointTexts texts = make();
    return texts.At(number);
}

} // namespace

bool SendCommand(const Exchange& exchange, std::string& Reply) {
    return SendCommand(exchange, {}, Reply);
}

bool SendCommand(const Exchange& exchange, std::string_view value, std::string& Reply) {
    return SendCommand(std::string(exchange.Command) + std::string(value), Reply, exchange.Attempts,
                       exchange.MaxReplyLen, std::string(exchange.Expected));
}

Exchange RFTempCompPointQuery(int number) {
    return Cached([] { return NumberedPoints("RT", 1, 3, "?", ""); }, number);
}

Exchange TempCompPointQuery(int number) {
    return Cached([] { return NumberedPoints("H", 1, 8, "?", ""); }, number);
}

Exchange ClassOnePointQuery(int index) {
    return Cached([] { return ClassOnePoints(false); }, index);
}

Exchange RFLevelPointQuery(int number) {
    return Cached([] { return NumberedPoints("R", 0, 25, "?", "="); }, number);
}

Exchange PiNPointQuery(int number) {
    return Cached([] { return NumberedPoints("P", 0, 40, "?", "="); }, number);
}

Exchange PiNPointShownQuery(int number) {
    Exchange query = PiNPointQuery(number);
    query.Expected = "P";
    return query;
}

Exchange RFLevelPointSetting(int number) {
    return Cached([] { return NumberedPoints("R", 0, 25, "=", "="); }, number);
}

Exchange PiNPointSetting(int number) {
    return Cached([] { return NumberedPoints("P", 0, 40, "=", "="); }, number);
}

Exchange RFTempCompPointSetting(int number) {
    return Cached([] { return NumberedPoints("RT", 1, 3, ".", ""); }, number);
}

Exchange TempCompPointSetting(int number) {
    return Cached([] { return NumberedPoints("H", 1, 8, ".", ""); }, number);
}

Exchange ClassOnePointSetting(int index) {
    return Cached([] { return ClassOnePoints(true); }, index);
}

std::string SignedNumberText(float value) {
    if (!std::isfinite(value) || value == 0.0f) {
        return " 0";
    }
    Decimal d = SevenDigitDecimal(value);
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    std::string text(1, d.negative ? '-' : ' ');
    // The count of digits before the point picks the layout: 0.05 gives -1 and " .05", 1200 gives
    // 4 and pads "12" to " 1200", 12.5 gives 2 and splits "125" into " 12.5".
    const int integerDigits = d.exponent + 1;
    const int digitCount = static_cast<int>(d.digits.size());
    if (integerDigits <= 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-integerDigits), '0');
        text += d.digits;
    } else if (integerDigits >= digitCount) {
        text += d.digits;
        text.append(static_cast<std::size_t>(integerDigits - digitCount), '0');
    } else {
        text += d.digits.substr(0, static_cast<std::size_t>(integerDigits));
        text += '.';
        text += d.digits.substr(static_cast<std::size_t>(integerDigits));
    }
    return text;
}

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    double value = 0;
    ReadNumber(text, i, value);
    return value;
}

bool WholeTextNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    double read = 0;
    std::size_t end = ReadNumber(text, i, read);
    // The end position, not the value, shows that nothing was read, since "0" is a valid number.
    // On failure the caller's value is left untouched.
    if (end == i) {
        return false;
    }
    while (end < text.size() && IsBlank(text[end])) {
        ++end;
    }
    if (end != text.size()) {
        return false;
    }
    value = read;
    return true;
}

bool WholeTextInt16(std::string_view text, int16_t& value) {
    double read = 0;
    if (!WholeTextNumber(text, read)) {
        return false;
    }
    // Rounding comes before the range test: 32767.4 is accepted as 32767, while 32767.5 goes to
    // the even 32768 and is refused.
    const int64_t whole = NearestEven(read);
    if (whole < std::numeric_limits<int16_t>::min() ||
        whole > std::numeric_limits<int16_t>::max()) {
        return false;
    }
    value = static_cast<int16_t>(whole);
    return true;
}

int64_t NearestEven(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // nearbyint follows the current rounding mode; halves go to even under the default one.
    const double whole = std::nearbyint(value);
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // 2^63 itself does not fit in int64_t but -2^63 does, hence >= here and < below. Infinities
    // are caught too, before a cast that would be undefined for them.
    if (whole >= kTwoTo63) {
        return std::numeric_limits<int64_t>::max();
    }
    if (whole < -kTwoTo63) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(whole);
}

std::string FormatNumber(double value, int decimals, bool zeroBeforePoint, char point) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    decimals = decimals < 0 ? 0 : decimals;
    const Decimal d = ShortestDecimal(value);

    // Fixed-point digits: integer part (at least "0") and the fraction to decimals + 1 places,
    // the last one only deciding the rounding.
    std::string integerPart;
    std::string fraction;
    const int integerDigits = d.exponent + 1;
    if (integerDigits <= 0) {
        integerPart = "0";
        fraction.assign(static_cast<std::size_t>(-integerDigits), '0');
        fraction += d.digits;
    } else {
        const auto split = static_cast<std::size_t>(integerDigits);
        integerPart = d.digits.substr(0, split);
        integerPart.append(split > d.digits.size() ? split - d.digits.size() : 0, '0');
        if (split < d.digits.size()) {
            fraction = d.digits.substr(split);
        }
    }
    const auto kept = static_cast<std::size_t>(decimals);
    // The first dropped digit decides alone. The sign is still apart, so rounding up the magnitude
    // means away from zero.
    const bool roundUp = fraction.size() > kept && fraction[kept] >= '5';
    fraction.resize(kept, '0');

    std::string digits = integerPart + fraction;
    if (roundUp) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(0, 1, '1');
        } else {
            ++digits[i - 1];
        }
    }
    // Measured after the carry, which may add a digit: 9.96 with one decimal goes from "99" to
    // "100" and splits into "10" and "0".
    const std::size_t integerLength = digits.size() - kept;
    integerPart = digits.substr(0, integerLength);
    fraction = digits.substr(integerLength);

    // Tested on the rounded digits, so -0.04 with one decimal loses its sign.
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    std::string text;
    if (d.negative && !isZero) {
        text += '-';
    }
    if (zeroBeforePoint || integerPart != "0" || kept == 0) {
        text += integerPart;
    }
    if (kept > 0) {
        text += point;
        text += fraction;
    }
    return text;
}

std::string_view ValueText(std::string_view reply, std::size_t prefixLength) {
    // The result is a view into the reply and is valid only as long as the reply's characters are.
    return reply.size() <= prefixLength ? std::string_view() : reply.substr(prefixLength);
}

bool HasDisabledMark(std::string_view value) {
    return value.find(DisabledMark) != std::string_view::npos;
}

int AddressFromChar(char addressChar) {
    // The cast keeps bytes above 127 positive where char is signed: 200 gives 136. Codes below 64
    // give a negative address.
    return static_cast<unsigned char>(addressChar) - 64;
}

std::string TablePointName(std::string_view family, int number) {
    return std::string(family) +
           (number < 0 ? "-" + Digits(-int64_t{number}, 2) : Digits(number, 2));
}

int ClassOneTemperature(int index) {
    return 25 * index - 50;
}

std::string ClassOnePointName(int index) {
    const int temperature = ClassOneTemperature(index);
    return std::string("H") + (temperature < 0 ? '-' : '+') +
           Digits(std::abs(int64_t{temperature}), 3);
}

std::string ClassOneWriteExpected(int index) {
    // Unlike the point name, this has no "H" and no '+': index 3 is 25 degrees and gives "025=",
    // where the name is "H+025".
    const int temperature = ClassOneTemperature(index);
    return (temperature < 0 ? "-" : "") + Digits(std::abs(int64_t{temperature}), 3) + "=";
}

} // namespace SSPA_Public

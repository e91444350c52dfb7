/*
 * Converts between settings text and LineSettings. Parsing splits the text into exactly four
 * fields, then checks them from left to right and stops at the first bad one, so a caller gets a
 * complete result or none. Formatting checks nothing and relies on the ranges the parser enforces.
 */
#include "platform/LineSettings.h"

#include <algorithm>
#include <charconv>

namespace platform {
namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The text split at every ",", or nullopt when it has other than four fields.
std::optional<std::array<std::string_view, 4>> Fields(std::string_view text) {
    std::array<std::string_view, 4> fields;
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        // Tested before storing, so a fifth field cannot write past the array: "9600,n,8,1," ends
        // here because its last comma opens an empty fifth field.
        if (count == fields.size()) {
            return std::nullopt;
        }
        const std::size_t comma = text.find(',', start);
        fields[count++] = text.substr(start, comma == text.npos ? text.npos : comma - start);
        if (comma == text.npos) {
            break;
        }
        start = comma + 1;
    }
    if (count != fields.size()) {
        return std::nullopt;
    }
    return fields;
}

// One of kDataRates written plainly: no sign, no leading zero, nothing after it.
std::optional<int> DataRate(std::string_view field) {
    // from_chars would read "09600" as 9600, so a leading zero is refused first.
    if (field.empty() || field.front() == '0') {
        return std::nullopt;
    }
    int rate = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), rate);
    // An end short of the field means trailing text, as in "9600x"; overflow shows up in error.
    if (error != std::errc() || end != field.data() + field.size() ||
        std::find(kDataRates.begin(), kDataRates.end(), rate) == kDataRates.end()) {
        return std::nullopt;
    }
    return rate;
}

} // namespace

std::optional<LineSettings> ParseLineSettings(std::string_view text) {
    const auto fields = Fields(text);
    if (!fields) {
        return std::nullopt;
    }
    const auto& [rate, parity, dataBits, stopBits] = *fields;
    const auto dataRate = DataRate(rate);
    if (!dataRate) {
        return std::nullopt;
    }
    LineSettings line;
    line.DataRate = *dataRate;
    // The size test must come first: parity[0] needs a nonempty field.
    if (parity.size() != 1 ||
        std::string_view("neoms").find(LowerAscii(parity[0])) == std::string_view::npos) {
        return std::nullopt;
    }
    line.Parity = LowerAscii(parity[0]);
    if (dataBits.size() != 1 || dataBits[0] < '5' || dataBits[0] > '8') {
        return std::nullopt;
    }
    line.DataBits = dataBits[0] - '0';
    if (stopBits != "1" && stopBits != "2") {
        return std::nullopt;
    }
    line.StopBits = stopBits[0] - '0';
    return line;
}

std::string LineSettingsText(const LineSettings& line) {
    // Yields one character, so each count must be a single digit: '0' + 8 is '8'.
    return std::to_string(line.DataRate) + ',' + line.Parity + ',' + char('0' + line.DataBits) +
           ',' + char('0' + line.StopBits);
}

} // namespace platform

/*
 * Reads numbers, Booleans and whole numbers out of stored text, answering nullopt for text that
 * does not fit, with the number reader as the base that the other two go through.
 */
#include "platform/StoredValues.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

std::optional<double> ParseStoredNumber(const QString& text) {
    std::string s = text.trimmed().toStdString();
    const bool negative = !s.empty() && s.front() == '-';
    // std::from_chars takes no leading plus, so the sign comes off here and a minus is applied at
    // the return; a second sign fails the digit loop.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        s.erase(0, 1);
    }
    // Digits with at most one point, and at least one digit.
    bool digit = false;
    bool point = false;
    for (const char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<bool> ParseStoredBoolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare("True", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (t.compare("False", Qt::CaseInsensitive) == 0) {
        return false;
    }
    if (const auto number = ParseStoredNumber(t)) {
        return *number != 0;
    }
    return std::nullopt;
}

std::optional<int64_t> ParseStoredWhole(const QString& text, int64_t low, int64_t high) {
    const auto number = ParseStoredNumber(text);
    if (!number) {
        return std::nullopt;
    }
    const double whole = std::nearbyint(*number);
    // The range is tested after rounding: with high 7, "7.4" passes as 7, while "7.5" becomes 8
    // and is refused.
    if (whole < double(low) || whole > double(high)) {
        return std::nullopt;
    }
    return int64_t(whole);
}

} // namespace platform

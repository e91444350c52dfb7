#include "widgets/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

std::optional<double> ParseNumber(const QString& text, bool commaIsPoint) {
    std::string s = text.trimmed().toStdString();
    if (commaIsPoint) {
        for (char& c : s) {
            if (c == ',') {
                c = '.';
            }
        }
    }
    if (!s.empty() && s.front() == '+') {
        s.erase(0, 1);
    }
    // One optional "-", digits with at most one point, and at least one digit.
    size_t i = (!s.empty() && s.front() == '-') ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (size_t j = i; j < s.size(); ++j) {
        if (s[j] >= '0' && s[j] <= '9') {
            digit = true;
        } else if (s[j] == '.' && !point) {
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
    return value;
}

} // namespace

std::optional<double> ParseTypedNumber(const QString& text) {
    return ParseNumber(text, true);
}

std::optional<double> ParseStoredNumber(const QString& text) {
    return ParseNumber(text, false);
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

QString FormatTenths(int tenths, const QString& point) {
    const int magnitude = std::abs(tenths);
    return QString("%1%2%3%4")
        .arg(tenths < 0 ? "-" : "")
        .arg(magnitude / 10)
        .arg(point)
        .arg(magnitude % 10);
}

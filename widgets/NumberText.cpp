/*
 * Reads typed numbers with either decimal mark and converts between text and whole tenths.
 */
#include "widgets/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

std::optional<double> ParseTypedNumber(const QString& text) {
    QString withPoint = text;
    withPoint.replace(u',', u'.');
    return platform::ParseStoredNumber(withPoint);
}

QString FormatTenths(int tenths, const QString& point) {
    // The sign is written apart because -2 / 10 is 0 and would lose it.
    const int magnitude = std::abs(tenths);
    return QString("%1%2%3%4")
        .arg(tenths < 0 ? "-" : "")
        .arg(magnitude / 10)
        .arg(point)
        .arg(magnitude % 10);
}

std::optional<int> TypedTenths(const QString& text) {
    const auto number = ParseTypedNumber(text);
    if (!number) {
        return std::nullopt;
    }
    // Single precision decides near-ties: 0.35 becomes 0.34999999, so 3 tenths, where double
    // precision would give 4.
    const double tenths = std::nearbyint(double(float(*number)) * 10.0);
    // Negated so that NaN is refused too.
    if (!(tenths >= std::numeric_limits<int16_t>::min() &&
          tenths <= std::numeric_limits<int16_t>::max())) {
        return std::nullopt;
    }
    return int(tenths);
}

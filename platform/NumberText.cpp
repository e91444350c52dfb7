/*
 * Converts between typed text and numbers without consulting the locale. A comma becomes a point
 * before the stored-number parser judges the text. The tenths conversion uses that parse only as a
 * check, then works in integers on the digits, so no binary fraction affects rounding.
 */
#include "platform/NumberText.h"

#include "platform/StoredValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace platform {

std::optional<double> ParseTypedNumber(const QString& text) {
    QString withPoint = text;
    withPoint.replace(u',', u'.');
    return ParseStoredNumber(withPoint);
}

QString FormatTenths(int tenths, const QString& point) {
    // The sign is written separately: -2 / 10 is 0 and would lose it.
    const int magnitude = std::abs(tenths);
    return QString("%1%2%3%4")
        .arg(tenths < 0 ? "-" : "")
        .arg(magnitude / 10)
        .arg(point)
        .arg(magnitude % 10);
}

std::optional<int> TypedTenths(const QString& text) {
    if (!ParseTypedNumber(text)) {
        return std::nullopt;
    }
    // the text is now a sign, digits and at most one point, with a digit somewhere
    QString digits = text.trimmed();
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+')) {
        digits.remove(0, 1);
    }
    digits.replace(u',', u'.');
    const qsizetype point = digits.indexOf(u'.');
    const QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    const auto digitAt = [](const QString& s, qsizetype i) {
        // A missing digit counts as 0, so "7" and "7." both give 70.
        return i < s.size() ? s.at(i).unicode() - u'0' : 0;
    };
    // 32769, not 32768: negated, 32768 would pass as the valid minimum.
    constexpr int64_t kBeyond = int64_t(std::numeric_limits<int16_t>::max()) + 2;
    int64_t tenths = 0;
    for (const QChar c : whole) {
        tenths = std::min(tenths * 10 + (c.unicode() - u'0'), kBeyond); // held just past the range
    }
    tenths = std::min(tenths * 10 + digitAt(fraction, 0), kBeyond);
    // the digits after the tenths against one half: "5" and nothing but zeros is the half
    const QString beyond = fraction.mid(1);
    const int next = digitAt(beyond, 0);
    const bool aboveHalf =
        next > 5 || (next == 5 && std::any_of(beyond.begin() + 1, beyond.end(),
                                              [](QChar c) { return c != u'0'; }));
    // An exact half moves only odd tenths: "1.15" goes from 11 to 12, "1.25" stays 12, "1.251"
    // gives 13.
    if (aboveHalf || (next == 5 && tenths % 2 == 1)) {
        ++tenths;
    }
    // Rounding was done on the magnitude, so "-1.15" gives -12.
    const int64_t value = negative ? -tenths : tenths;
    if (value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return int(value);
}

} // namespace platform

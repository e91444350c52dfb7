#include "widgets/NumberText.h"

#include <cstdlib>

std::optional<double> ParseTypedNumber(const QString& text) {
    QString withPoint = text;
    withPoint.replace(u',', u'.');
    return platform::ParseStoredNumber(withPoint);
}

QString FormatTenths(int tenths, const QString& point) {
    const int magnitude = std::abs(tenths);
    return QString("%1%2%3%4")
        .arg(tenths < 0 ? "-" : "")
        .arg(magnitude / 10)
        .arg(point)
        .arg(magnitude % 10);
}

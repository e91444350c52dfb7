#pragma once

// Numbers the operator types, read the same way in every locale, and tenths as the boxes show
// them. The readers of stored numbers are in StoredValues.h.

#include <QChar>
#include <QString>
#include <optional>

namespace platform {

// A typed decimal number: blanks around it, an optional sign, digits, and "." or "," as the
// point whatever the locale (a locale reading "-1,5" as -15 would send -15 dB).
std::optional<double> ParseTypedNumber(const QString& text);

// Tenths shown with one decimal and at least one digit before the point ("#0.0"): -125 gives
// "-12.5", -2 gives "-0.2", 0 gives "0.0".
QString FormatTenths(int tenths, const QString& point);

// A typed number in tenths, as the gain and threshold boxes take it: ten times the number as
// typed, to the nearest whole number (halves to even), worked out from its digits so that
// "1.15" is the half it looks like (12) and not the binary number just below it. None when the
// text is not a number or the tenths lie outside the 16-bit signed range ("5000" in a box of
// tenths).
std::optional<int> TypedTenths(const QString& text);

} // namespace platform

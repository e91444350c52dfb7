#pragma once

// Numbers the operator types and numbers the settings store holds, read the same way in every
// locale.

#include <QChar>
#include <QString>
#include <optional>

// A typed decimal number: blanks around it, an optional sign, digits, and "." or "," as the
// point whatever the locale (a locale reading "-1,5" as -15 would send -15 dB).
std::optional<double> ParseTypedNumber(const QString& text);

// A stored number: as typed numbers, with "." as the only point.
std::optional<double> ParseStoredNumber(const QString& text);

// A stored Boolean: "True" or "False" in any case, or a number, 0 meaning False.
std::optional<bool> ParseStoredBoolean(const QString& text);

// Tenths shown with one decimal and at least one digit before the point ("#0.0"): -125 gives
// "-12.5", -2 gives "-0.2", 0 gives "0.0".
QString FormatTenths(int tenths, const QString& point);

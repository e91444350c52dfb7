#pragma once

// Readers of the values the settings store holds: an outside input (a file the user may edit),
// read the same way in every locale.

#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// A stored number: blanks around it, an optional sign, digits with at most one "." and at
// least one digit. nullopt for anything else ("1e3", "0x10", "1,5", "inf").
std::optional<double> ParseStoredNumber(const QString& text);

// A stored Boolean: "True" or "False" in any case, or a number, 0 meaning False.
std::optional<bool> ParseStoredBoolean(const QString& text);

// A stored whole number: a stored number taken to the nearest whole number, halves to even
// ("7.5" gives 8), and nullopt unless it lies within low to high.
std::optional<int64_t> ParseStoredWhole(const QString& text, int64_t low, int64_t high);

} // namespace platform

#pragma once

// Layout measures worked out by hand for the layout tests: whole twips with ties to even, and
// pixels at 96 DPI (15 twips a pixel).

#include <QRect>
#include <cstdint>

namespace test {

// numerator / denominator to the nearest whole number, ties to even (numerator >= 0).
inline int64_t Even(int64_t numerator, int64_t denominator) {
    const int64_t q = numerator / denominator;
    const int64_t r = numerator % denominator;
    if (2 * r > denominator || (2 * r == denominator && q % 2 != 0)) {
        return q + 1;
    }
    return q;
}
// [numerator / denominator x base]
inline int F(int64_t numerator, int64_t denominator, int base) {
    return int(Even(numerator * base, denominator));
}
// [thousandths / 1000 x base]
inline int T(int thousandths, int base) {
    return F(thousandths, 1000, base);
}
inline int Px(int twips) {
    return int(Even(twips, 15));
}
// Edges in pixels, so that controls that meet in twips meet on the screen.
inline QRect Rect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(left + width) - Px(left), Px(top + height) - Px(top));
}

} // namespace test

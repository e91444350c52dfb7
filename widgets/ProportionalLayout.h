#pragma once

// The proportional layout the main, alarm, settings and options windows share: each measure is a
// fraction of a base, taken to a whole number of twips in exact integer arithmetic (binary floating
// point misses ties such as 0.94 x 4325 = 4065.5); controls are placed in twips relative to their
// container; font sizes are fitted to the space by a bounded search.

#include <QString>
#include <concepts>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

class QFont;
class QWidget;

namespace widgets {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr double kStartFontPoints =
    6.0; // where every fit starts and what a failed one gives
inline constexpr double kFontStepPoints = 0.25;
inline constexpr int kMaxFitSteps = 600; // per loop; more is an error

// A fraction as an exact ratio of integers. From a decimal constant, at compile time:
// Fraction(0.94) is 47/50; a constant with more than six decimal places does not compile.
class Fraction {
public:
    consteval Fraction(double decimal) : Fraction(Millionths(decimal), 1'000'000) {}
    constexpr Fraction(int64_t numerator, int64_t denominator)
        : numerator_(denominator < 0 ? -numerator : numerator),
          denominator_(denominator < 0 ? -denominator : denominator) {
        const int64_t divisor = std::gcd(numerator_, denominator_);
        if (divisor > 1) {
            numerator_ /= divisor;
            denominator_ /= divisor;
        }
    }
    constexpr int64_t Numerator() const { return numerator_; }
    constexpr int64_t Denominator() const { return denominator_; } // 0 only if made with 0

private:
    static consteval int64_t Millionths(double decimal) {
        const double scaled = decimal * 1e6;
        const auto whole = static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
        const double rest = scaled - static_cast<double>(whole);
        if (rest > 1e-6 || rest < -1e-6) {
            throw "a layout fraction has at most six decimal places";
        }
        return whole;
    }

    int64_t numerator_;
    int64_t denominator_;
};

// An exact number of twips, for forms such as [(0.275 W - s) / 2] that round once, at the end:
// ((Exact(0.275, W) - s) / 2).Whole().
class Exact {
public:
    constexpr Exact() : value_(0, 1) {}
    // whole twips; integers only, so a stray 0.5 cannot truncate to 0
    template <std::integral Whole>
    constexpr Exact(Whole whole) : value_(static_cast<int64_t>(whole), 1) {}
    // fraction x base, the base held within the 16-bit range as every layout value is
    Exact(Fraction fraction, int base);

    Exact operator+(const Exact& other) const;
    Exact operator-(const Exact& other) const;
    Exact operator/(int64_t divisor) const; // a divisor of 0 gives 0
    // The nearest whole twip, ties to even, held within the 16-bit range.
    int16_t Whole() const;

private:
    explicit Exact(Fraction value) : value_(value) {}
    Fraction value_;
};

// numerator / denominator to the nearest whole number, ties to even; 0 for a denominator of 0.
int64_t NearestEven(int64_t numerator, int64_t denominator);
// value held within -32768..32767.
int16_t Hold16(int64_t value);
// [fraction x base]: Frac(0.45, 9510) is 4280.
int16_t Frac(Fraction fraction, int base);

// Twips and pixels at a logical DPI (1440 / DPI twips per pixel, 15 at 96 DPI), to the nearest,
// ties to even. A DPI below 1 counts as 96.
int TwipsToPixels(int twips, int dpi);
int16_t PixelsToTwips(int pixels, int dpi);

// A sample text measured in the font being fitted, in twips.
class FontMeasure {
public:
    FontMeasure(const QFont& font, const QWidget* device, int dpi, const QString& sample);
    double TextWidth() const { return width_; }
    double TextHeight() const { return height_; }

private:
    double width_;
    double height_;
};

// One font fit: start at 6 points in the reference control's face, grow by 0.25 points while Grow
// holds; with a Shrink condition, then step back 0.25 points at least once and again while Shrink
// holds. Result turns the size reached (as the font reports it) into the fitted size.
struct FontFit {
    const QWidget* Reference = nullptr;
    QString Sample;
    std::function<bool(const FontMeasure&)> Grow;
    std::function<bool(const FontMeasure&)> Shrink; // empty: no step back
    std::function<double(double size)> Result;      // empty: the size itself
};

// Places controls in twips and fits font sizes for one window, at that window's logical DPI.
class ProportionalLayout {
public:
    explicit ProportionalLayout(const QWidget* window);

    int Dpi() const { return dpi_; }
    double TwipsPerPixel() const;

    // The guard of the windows that can be minimised: a minimised window is not laid out.
    static bool Minimised(const QWidget* window);

    // The client area (for the main window its central widget) and a control's geometry as they
    // report it, in twips.
    int16_t ScaleWidth(const QWidget* client) const;
    int16_t ScaleHeight(const QWidget* client) const;
    int16_t Left(const QWidget* control) const;
    int16_t Top(const QWidget* control) const;
    int16_t Width(const QWidget* control) const;
    int16_t Height(const QWidget* control) const;

    // Placing, in twips relative to the container; a negative width or height counts as 0 and a
    // null control is skipped.
    void Move(QWidget* control, int left, int top, int width, int height) const;
    void MoveTo(QWidget* control, int left, int top) const;                      // size kept
    void MoveLeftTopWidth(QWidget* control, int left, int top, int width) const; // height kept
    void SetSize(QWidget* control, int width, int height) const;
    void SetWidth(QWidget* control, int width) const;
    void SetHeight(QWidget* control, int height) const;

    // The fitted size; 6 points on any error: no reference or grow condition, a size at or below
    // 0, more than kMaxFitSteps steps in a loop, or a result at or below 0. Measures with a font
    // of its own: no window's font is changed.
    double FitFontSize(const FontFit& fit) const;

private:
    int Span(int start, int length) const; // pixels from start to start + length

    const QWidget* window_;
    int dpi_;
};

// Gives each control the font size, keeping its own face, held down in 0.25-point steps (never
// below 6 points, nor above the size given) until its widest text fits its width (TextFit.h).
// Heights and positions are untouched. Null controls are skipped and a size at or below 0 is
// given to none.
void SetFontSize(const std::vector<QWidget*>& controls, double points);

} // namespace widgets

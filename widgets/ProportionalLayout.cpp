/*
 * Turns fractions of a base into whole twips, places widgets at twip positions converted to
 * pixels, and searches for font sizes that fit. Ratios stay exact through sums and divisions and
 * are rounded once, in NearestEven, then held to 16 bits. ProportionalLayout reads the window's
 * DPI once and uses it for each conversion and measurement. A fit only returns a size; SetFontSize
 * is the step that applies one to controls.
 */
#include "widgets/ProportionalLayout.h"

#include "widgets/TextFit.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace widgets {
namespace {

constexpr int kDefaultDpi = 96;

// Also keeps the divisor in PixelsToTwips and FontMeasure from being 0.
int UsableDpi(int dpi) {
    return dpi >= 1 ? dpi : kDefaultDpi;
}

int NonNegative(int twips) {
    return std::max(twips, 0);
}

// Adds for a sign of 1, subtracts for -1. The Fraction constructor reduces the result, which keeps
// the products of chained sums small.
Fraction Sum(const Fraction& a, const Fraction& b, int64_t sign) {
    return Fraction(a.Numerator() * b.Denominator() + sign * b.Numerator() * a.Denominator(),
                    a.Denominator() * b.Denominator());
}

// Refuses NaN and infinity as well as sizes at or below 0.
bool UsableSize(double points) {
    return std::isfinite(points) && points > 0;
}

// Empty on any failure, which FitFontSize turns into the starting size.
std::optional<double> TryFit(const FontFit& fit, const QWidget* window, int dpi) {
    if (!fit.Reference || !fit.Grow) {
        return std::nullopt;
    }
    // Only the face comes from the reference control; weight, style and the rest come from the
    // window's font, or the application's without a window.
    QFont font = window ? window->font() : QApplication::font();
    QStringList families = fit.Reference->font().families();
    if (families.isEmpty()) {
        families.append(fit.Reference->font().family());
    }
    font.setFamilies(families);
    double size = kStartFontPoints;
    font.setPointSizeF(size);
    // Captures the font by reference, so each call measures the size reached by the latest step.
    auto measure = [&] { return FontMeasure(font, window, dpi, fit.Sample); };
    // Qt ignores a size at or below 0 with a warning, so an unbounded loop would never end
    auto step = [&](double by) {
        size += by;
        if (!UsableSize(size)) {
            return false;
        }
        font.setPointSizeF(size);
        return true;
    };
    int steps = 0;
    while (fit.Grow(measure())) {
        // The 601st step fails, so growth can reach 6 + 600 x 0.25 = 156 points at most.
        if (++steps > kMaxFitSteps || !step(kFontStepPoints)) {
            return std::nullopt;
        }
    }
    if (fit.Shrink) {
        steps = 0;
        // The first step back is unconditional: it undoes the growth step that ended the loop
        // above. If Grow refused 6 points at once, the size becomes 5.75.
        do {
            if (++steps > kMaxFitSteps || !step(-kFontStepPoints)) {
                return std::nullopt;
            }
        } while (fit.Shrink(measure()));
    }
    const double reported = font.pointSizeF();
    const double result = fit.Result ? fit.Result(reported) : reported;
    if (!UsableSize(result)) {
        return std::nullopt;
    }
    return result;
}

} // namespace

// The base is held before the product is formed. For 0.94 x 4325, 47 x 4325 / 50 reduces to 8131 /
// 2, exactly 4065.5, and Whole() gives 4066.
Exact::Exact(Fraction fraction, int base)
    : value_(fraction.Numerator() * Hold16(base), fraction.Denominator()) {}

Exact Exact::operator+(const Exact& other) const {
    return Exact(Sum(value_, other.value_, 1));
}

Exact Exact::operator-(const Exact& other) const {
    return Exact(Sum(value_, other.value_, -1));
}

Exact Exact::operator/(int64_t divisor) const {
    if (divisor == 0) {
        return Exact(0);
    }
    // Only the denominator grows, so nothing is rounded here.
    return Exact(Fraction(value_.Numerator(), value_.Denominator() * divisor));
}

int16_t Exact::Whole() const {
    return Hold16(NearestEven(value_.Numerator(), value_.Denominator()));
}

int64_t NearestEven(int64_t numerator, int64_t denominator) {
    if (denominator == 0) {
        return 0;
    }
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    // C++ division truncates toward zero. Flooring puts the remainder in 0..denominator - 1, so
    // one tie test serves both signs: -5 / 2 gives -3 with remainder 1, a tie on an odd quotient,
    // and so -2.
    if (remainder < 0) { // floor division
        --quotient;
        remainder += denominator;
    }
    const int64_t twice = 2 * remainder;
    // The parity test is "!= 0" because an odd negative quotient leaves -1.
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

int16_t Hold16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

int16_t Frac(Fraction fraction, int base) {
    return Exact(fraction, base).Whole();
}

int TwipsToPixels(int twips, int dpi) {
    // Widened to 64 bits before multiplying, so large twip values do not overflow.
    return static_cast<int>(
        NearestEven(static_cast<int64_t>(twips) * UsableDpi(dpi), kTwipsPerInch));
}

int16_t PixelsToTwips(int pixels, int dpi) {
    // At 96 DPI, 2184 pixels give 32760 twips; from 2185 on the result stays at 32767.
    return Hold16(NearestEven(static_cast<int64_t>(pixels) * kTwipsPerInch, UsableDpi(dpi)));
}

FontMeasure::FontMeasure(const QFont& font, const QWidget* device, int dpi, const QString& sample) {
    // Fractional metrics are kept, so a fit condition sees differences smaller than a pixel.
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    const double twipsPerPixel = static_cast<double>(kTwipsPerInch) / UsableDpi(dpi);
    width_ = metrics.horizontalAdvance(sample) * twipsPerPixel;
    height_ = metrics.height() * twipsPerPixel;
}

// The window is not owned and must outlive this object, since FitFontSize uses it again. The
// horizontal DPI serves both axes, and a later DPI change needs a new layout object.
ProportionalLayout::ProportionalLayout(const QWidget* window)
    : window_(window), dpi_(UsableDpi(window ? window->logicalDpiX() : kDefaultDpi)) {}

double ProportionalLayout::TwipsPerPixel() const {
    return static_cast<double>(kTwipsPerInch) / dpi_;
}

bool ProportionalLayout::Minimised(const QWidget* window) {
    return window && window->isMinimized();
}

int16_t ProportionalLayout::ScaleWidth(const QWidget* client) const {
    return Width(client);
}

int16_t ProportionalLayout::ScaleHeight(const QWidget* client) const {
    return Height(client);
}

int16_t ProportionalLayout::Left(const QWidget* control) const {
    return control ? PixelsToTwips(control->x(), dpi_) : 0;
}

int16_t ProportionalLayout::Top(const QWidget* control) const {
    return control ? PixelsToTwips(control->y(), dpi_) : 0;
}

int16_t ProportionalLayout::Width(const QWidget* control) const {
    return control ? PixelsToTwips(control->width(), dpi_) : 0;
}

int16_t ProportionalLayout::Height(const QWidget* control) const {
    return control ? PixelsToTwips(control->height(), dpi_) : 0;
}

// Edges are converted, not sizes, so that controls placed edge to edge in twips (a box and
// its spin button) meet in pixels too.
int ProportionalLayout::Span(int start, int length) const {
    // At 96 DPI, start 5 and length 20 give pixels 0 and 2, so a span of 2, and a neighbour placed
    // at 25 starts at pixel 2. Converting 20 alone would give 1 and leave a gap.
    return TwipsToPixels(start + NonNegative(length), dpi_) - TwipsToPixels(start, dpi_);
}

void ProportionalLayout::Move(QWidget* control, int left, int top, int width, int height) const {
    if (control) {
        control->setGeometry(TwipsToPixels(left, dpi_), TwipsToPixels(top, dpi_), Span(left, width),
                             Span(top, height));
    }
}

void ProportionalLayout::MoveTo(QWidget* control, int left, int top) const {
    if (control) {
        control->move(TwipsToPixels(left, dpi_), TwipsToPixels(top, dpi_));
    }
}

void ProportionalLayout::MoveLeftTopWidth(QWidget* control, int left, int top, int width) const {
    if (control) {
        // The height is passed on in pixels; a trip through twips could change it.
        control->setGeometry(TwipsToPixels(left, dpi_), TwipsToPixels(top, dpi_), Span(left, width),
                             control->height());
    }
}

void ProportionalLayout::SetSize(QWidget* control, int width, int height) const {
    if (control) {
        // With no position to start from, the lengths themselves are converted, so the result can
        // differ by a pixel from what Move gives for the same size.
        control->resize(TwipsToPixels(NonNegative(width), dpi_),
                        TwipsToPixels(NonNegative(height), dpi_));
    }
}

void ProportionalLayout::SetWidth(QWidget* control, int width) const {
    if (control) {
        control->resize(TwipsToPixels(NonNegative(width), dpi_), control->height());
    }
}

void ProportionalLayout::SetHeight(QWidget* control, int height) const {
    if (control) {
        control->resize(control->width(), TwipsToPixels(NonNegative(height), dpi_));
    }
}

double ProportionalLayout::FitFontSize(const FontFit& fit) const {
    return TryFit(fit, window_, dpi_).value_or(kStartFontPoints);
}

// Each control is held down separately, so controls given the same size can end up with different
// ones.
void SetFontSize(const std::vector<QWidget*>& controls, double points) {
    if (!UsableSize(points)) {
        return;
    }
    for (QWidget* control : controls) {
        if (!control) {
            continue;
        }
        QFont font = control->font();
        font.setPointSizeF(points);
        // A size fitted by height alone can be too wide for a wider face than the design's:
        // "-99.9 dBm" would lose its minus sign. Hold it down until the text fits.
        for (double held = points - kFontStepPoints;
             held >= kStartFontPoints && !TextFits(control, font, WidestText(control, font));
             held -= kFontStepPoints) {
            // The search stops at 6 points even if the text is still too wide, and a size below
            // 6.25 is applied without any reduction.
            font.setPointSizeF(held);
        }
        // Set once after the search, so the control never takes on the intermediate sizes.
        control->setFont(font);
    }
}

} // namespace widgets

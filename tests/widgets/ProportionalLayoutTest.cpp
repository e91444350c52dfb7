// The layout engine: whole twips with ties to even in exact arithmetic, 16-bit values, placing in
// twips, bounded font fits, and no window size that breaks it.

#include "widgets/ProportionalLayout.h"
#include "widgets/TextFit.h"

#include <QFontMetricsF>
#include <QPushButton>
#include <QRadioButton>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <gtest/gtest.h>

namespace widgets {
namespace {

// Checks the arithmetic from fractions to twips to pixels, then the layout and font fitting built
// on it. A fraction of a 16-bit base becomes a whole number of twips, the layout turns twips into
// whole-pixel geometry, and the font fit measures sample text against limits in twips. The early
// tests pin the rounding by itself, so a failure there explains wrong geometry further down. The
// fit tests share a window and a reference label from a fixture. The last test runs the whole
// chain over client sizes from nothing to far beyond the 16-bit range.
TEST(WholeTwips, TiesGoToTheEvenNeighbour) {
    struct Case {
        Fraction fraction;
        int base;
        int expected;
    };
    // Ties must go down as well as up: 450.5 gives 450 but 451.5 gives 452, and -2.5 gives -2 but
    // -3.5 gives -4. Adding a half and cutting off the rest would fail on the first of each pair.
    const Case cases[] = {
        {0.45, 9510, 4280},  // 4279.5
        {0.94, 4325, 4066},  // 4065.5: binary floating point gives 4065.4999...
        {0.5, 9495, 4748},   // 4747.5
        {0.5, 901, 450},     // 450.5
        {0.5, 903, 452},     // 451.5
        {0.0575, 200, 12},   // 11.5
        {0.19, 6960, 1322},  // 1322.4
        {0.41, 1322, 542},   // 542.02
        {0.5, -5, -2},       // -2.5
        {0.5, -7, -4},       // -3.5
        {0.35, 10, 4},       // 3.5
        {1.0, 40000, 32767}, // the base is a 16-bit value
        {2.0, 30000, 32767}, // held within the 16-bit range
        {-2.0, 30000, -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Frac(c.fraction, c.base), c.expected)
            << c.fraction.Numerator() << "/" << c.fraction.Denominator() << " x " << c.base;
    }
}

TEST(WholeTwips, ExactFormsRoundOnceAtTheEnd) {
    // [(0.275 W - s) / 2], the alarm images' left
    auto imagesLeft = [](int w, int s) { return ((Exact(0.275, w) - s) / 2).Whole(); };
    EXPECT_EQ(imagesLeft(4280, 542), 318); // (1177 - 542) / 2 = 317.5
    EXPECT_EQ(imagesLeft(4288, 542), 319); // 318.6; rounding 0.275 W first would give 318
    EXPECT_EQ((Exact(7) + Exact(0.5, 3)).Whole(), 8); // 8.5
    // Dividing by zero yields 0 instead of failing, so callers need no check of the divisor.
    EXPECT_EQ((Exact(7) / 0).Whole(), 0);
    EXPECT_EQ((Exact(9) / -2).Whole(), -4); // -4.5
    // 0.0575 is held as the reduced fraction 23/400, not as the nearest binary value; the exact
    // ties depend on this.
    EXPECT_EQ(Fraction(0.0575).Denominator(), 400);
}

TEST(WholeTwips, PixelsAndTwipsAtTheLogicalDpi) {
    struct Case {
        int dpi, twips, pixels;
    };
    // A pixel is 1440 / dpi twips: 15 at 96, 12 at 120 and 10 at 144. Ties go to the even pixel
    // here too, so 6 twips at 120 DPI (0.5) give 0 and 18 (1.5) give 2.
    const Case toPixels[] = {
        {96, 4280, 285}, {96, 7, 0},   {96, 8, 1},   {120, 6, 0},
        {120, 18, 2},    {144, 15, 2}, {0, 150, 10}, // an unusable DPI counts as 96
        {96, -30, -2},
    };
    for (const Case& c : toPixels) {
        EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
    }
    EXPECT_EQ(PixelsToTwips(634, 96), 9510);
    EXPECT_EQ(PixelsToTwips(7, 110), 92); // 91.6
    // 5000 pixels would be 75000 twips, so the result stops at the top of the 16-bit range.
    EXPECT_EQ(PixelsToTwips(5000, 96), 32767);
}

TEST(ProportionalLayoutTest, PlacesInTwipsRelativeToTheContainer) {
    QWidget window;
    ProportionalLayout layout(&window);
    // The pixel numbers below hold only at 15 twips per pixel, so another DPI ends the test here.
    ASSERT_EQ(layout.Dpi(), 96);
    EXPECT_EQ(layout.TwipsPerPixel(), 15);

    auto* frame = new QGroupBox(&window);
    layout.Move(frame, 285, 1740, 4280, 1322);
    // 285 / 15 = 19, 1740 / 15 = 116, 4280 / 15 = 285.33 and 1322 / 15 = 88.13, each rounded by
    // itself.
    EXPECT_EQ(frame->geometry(), QRect(19, 116, 285, 88));
    // Reading back goes through pixels: 285 x 15 = 4275, not the 4280 passed in. Code that needs
    // the exact width has to keep its own value.
    EXPECT_EQ(layout.Width(frame), 4275); // as the frame reports it, in whole pixels
    EXPECT_EQ(layout.Left(frame), 285);

    auto* combo = new QComboBox(frame);
    // MoveLeftTopWidth leaves the height alone, so the 23 set here must still be there afterwards.
    combo->resize(50, 23);
    layout.MoveLeftTopWidth(combo, 150, 300, 1500);
    EXPECT_EQ(combo->geometry(), QRect(10, 20, 100, 23));

    auto* box = new QLineEdit(frame);
    layout.Move(box, 2675, 463, 1177 - 2000, -15); // a width gone negative counts as 0
    EXPECT_EQ(box->size(), QSize(0, 0));
    // SetSize and MoveTo each change one half of the geometry and must keep the other: 937 / 15 =
    // 62.47 gives 62, and 463 / 15 = 30.87 gives 31.
    layout.SetSize(box, 937, 463);
    layout.MoveTo(box, 2675, 463);
    EXPECT_EQ(box->geometry(), QRect(178, 31, 62, 31));
    layout.SetWidth(box, 240);
    layout.SetHeight(box, 150);
    EXPECT_EQ(box->size(), QSize(16, 10));
    layout.Move(nullptr, 0, 0, 1, 1); // skipped
}

TEST(ProportionalLayoutTest, MinimisedWindowIsNotLaidOut) {
    QWidget window;
    window.show();
    EXPECT_FALSE(ProportionalLayout::Minimised(&window));
    window.showMinimized();
    EXPECT_TRUE(ProportionalLayout::Minimised(&window));
    // A null window counts as not minimised.
    EXPECT_FALSE(ProportionalLayout::Minimised(nullptr));
}

class FontFitTest : public ::testing::Test {
protected:
    // the height of the sample at a size, in twips, as the fit measures it
    double HeightAt(double points) const {
        // Works on a copy of the label's font, so measuring leaves the label as it was.
        QFont font = reference.font();
        font.setPointSizeF(points);
        return FontMeasure(font, &window, 96, "-99.9 dBm").TextHeight();
    }

    // The window must be declared before the label. Members are destroyed in reverse order, so the
    // label leaves its parent first; the other way round, the window would delete a child that was
    // never allocated with new.
    QWidget window;
    QLabel reference{&window};
};

TEST_F(FontFitTest, GrowsWhileTheConditionHoldsAndStepsBack) {
    ProportionalLayout layout(&window);
    // One twip under the height at 10 points, so growth from 6 points has to end by 10 at the
    // latest.
    const double limit = HeightAt(10) - 1;
    FontFit fit{&reference,
                "-99.9 dBm",
                [limit](const FontMeasure& m) { return m.TextHeight() < limit; },
                {},
                {}};
    const double grown = layout.FitFontSize(fit);
    // Growth ends at the first size where the condition fails: that size reaches the limit and the
    // one a step below does not.
    EXPECT_GE(HeightAt(grown), limit);
    EXPECT_LT(HeightAt(grown - kFontStepPoints), limit);

    // Result is applied last, to the size that growing and shrinking arrived at.
    fit.Result = [](double size) { return size - 1; };
    EXPECT_EQ(layout.FitFontSize(fit), grown - 1);

    // the shrink steps back at least once, then while its condition holds
    fit.Result = {};
    fit.Shrink = [](const FontMeasure&) { return false; };
    EXPECT_EQ(layout.FitFontSize(fit), grown - kFontStepPoints);
    fit.Grow = [](const FontMeasure&) { return false; };
    // Growth stops at once at 6 points and the one compulsory step back gives 5.75, so a fit may
    // end below the starting size.
    EXPECT_EQ(layout.FitFontSize(fit), 5.75);
    fit.Shrink = [this](const FontMeasure& m) { return m.TextHeight() > HeightAt(5); };
    EXPECT_LE(HeightAt(layout.FitFontSize(fit)), HeightAt(5));
}

TEST_F(FontFitTest, ErrorsGiveSixPoints) {
    ProportionalLayout layout(&window);
    const QFont windowFont = window.font();
    auto always = [](const FontMeasure&) { return true; };
    auto never = [](const FontMeasure&) { return false; };
    struct Case {
        const char* name;
        FontFit fit;
    };
    // Each case must end by itself and fall back to the starting size, even where a condition
    // never turns false.
    const Case cases[] = {
        {"no reference control", {nullptr, "x", never, {}, {}}},
        {"no grow condition", {&reference, "x", {}, {}, {}}},
        {"growing without end", {&reference, "x", always, {}, {}}},
        {"shrinking to 0 points", {&reference, "x", never, always, {}}},
        {"a result at 0 points", {&reference, "x", never, {}, [](double) { return 0.0; }}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout.FitFontSize(c.fit), kStartFontPoints) << c.name;
    }
    // a label of no height: the shrink ends where the font's height reaches 0, above 0 points
    const double tiny = layout.FitFontSize({&reference,
                                            "Acknowledged",
                                            never,
                                            [](const FontMeasure& m) { return m.TextHeight() > 0; },
                                            {}});
    EXPECT_GT(tiny, 0);
    EXPECT_LT(tiny, kStartFontPoints);
    EXPECT_EQ(window.font(), windowFont); // measured with a font of its own
}

TEST(SetFontSizeTest, KeepsFacesAndSkipsWhatCannotTakeIt) {
    QLabel bold;
    QFont font("DejaVu Sans", 9);
    font.setBold(true);
    bold.setFont(font);
    QLabel plain;
    SetFontSize({&bold, nullptr, &plain}, 7.25);
    EXPECT_EQ(bold.font().pointSizeF(), 7.25);
    EXPECT_TRUE(bold.font().bold());
    EXPECT_EQ(plain.font().pointSizeF(), 7.25);
    // A size of 0 is ignored and the earlier 7.25 stays.
    SetFontSize({&bold}, 0);
    EXPECT_EQ(bold.font().pointSizeF(), 7.25);
}

// The size given is held down until the text fits the control's room; never below 6 points.
TEST(SetFontSizeTest, HoldsTheSizeDownUntilTheWidestTextFits) {
    QWidget window;
    auto* readout = new QLabel("0.0 dBm", &window);
    readout->setGeometry(0, 0, 90, 40);
    // The readout shows a shorter text than it may later hold; the fit has to use the longer one,
    // or the font would be too large once the reading changes.
    SetWidestText(readout, "-99.9 dBm");
    auto* option = new QRadioButton("Maintenance", &window);
    option->setGeometry(0, 50, 90, 30);
    auto* roomy = new QLabel("RF", &window);
    roomy->setGeometry(0, 90, 90, 40);
    // Ten pixels are too few for this caption even at 6 points, so this button shows that the size
    // stops there although the text does not fit.
    auto* narrow = new QPushButton("Disconnect", &window);
    narrow->setGeometry(0, 130, 10, 40);

    SetFontSize({readout, option, roomy, narrow}, 20);
    EXPECT_EQ(roomy->font().pointSizeF(), 20);
    EXPECT_EQ(narrow->font().pointSizeF(), kStartFontPoints);
    for (QWidget* control : {static_cast<QWidget*>(readout), static_cast<QWidget*>(option)}) {
        const double points = control->font().pointSizeF();
        EXPECT_LT(points, 20);
        // Sizes are whole multiples of the step. Quarter points are exact in binary, so the
        // remainder can be compared with 0 directly.
        EXPECT_EQ(std::fmod(points, kFontStepPoints), 0);
        EXPECT_TRUE(TextFits(control, control->font(), WidestText(control)));
        QFont larger = control->font();
        larger.setPointSizeF(points + kFontStepPoints);
        // One step more must be refused, which proves that the size found is the largest that fits
        // and not just a small one.
        EXPECT_FALSE(TextFits(control, larger, WidestText(control))) << points;
    }
    // the option button's indicator takes room from its caption
    const double optionAdvance =
        QFontMetricsF(option->font(), option).horizontalAdvance("Maintenance");
    EXPECT_LT(TextRoom(option, option->font()).value(), 90);
    EXPECT_LE(optionAdvance, TextRoom(option, option->font()).value());
    EXPECT_EQ(WidestText(roomy), "RF");
    // A plain widget draws no text, so TextRoom returns no value for it.
    EXPECT_FALSE(TextRoom(&window, window.font()));
}

// A layout shaped like the console's: frames by fractions of the client area, a box and spin
// button pair inside, both fits. No client size may break it.
TEST(ProportionalLayoutTest, AnyClientSizeLaysOut) {
    // The 634 x 464 client gives the numbers used in the placing test: 634 x 15 = 9510 twips, 0.45
    // of that is 4280, and 0.275 of 4280 is 1177. At 9000 pixels the product is 135000 twips, so
    // the scale values must be held to 16 bits.
    const QSize sizes[] = {{0, 0},     {1, 1},       {5, 3},      {40, 30},
                           {634, 464}, {2500, 2000}, {9000, 7000}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QString("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        QWidget client;
        client.resize(size);
        ProportionalLayout layout(&client);
        const int16_t sw = layout.ScaleWidth(&client);
        const int16_t sh = layout.ScaleHeight(&client);
        const int16_t w = Frac(0.45, sw);
        const int16_t h1 = Frac(0.19, sh);
        const int16_t h = Frac(0.35, h1);
        const int16_t boxWidth = Frac(0.275, w);
        auto* frame = new QGroupBox(&client);
        layout.Move(frame, Frac(0.03, sw), Frac(0.25, sh), w, h1);
        auto* box = new QLineEdit(frame);
        auto* label = new QLabel("-99.9 dBm", frame);
        // In a small client this width goes negative: 40 pixels are 600 twips, w is 270 and
        // boxWidth 74, so 74 - 240 = -166, which Move has to turn into 0.
        layout.Move(box, Frac(0.625, w), Frac(0.3, h1), boxWidth - 240, h);
        layout.Move(label, Frac(0.625, w), Frac(0.6, h1), boxWidth, h);
        // MoveTo changes only the position, so the frame keeps the size from Move. The 0.275 W
        // term stays exact until Whole(): at w = 4280 and h = 463, (1177 - 463) / 2 = 357.
        layout.MoveTo(frame, ((Exact(0.275, w) - h) / 2).Whole(), Frac(0.37, h1));
        EXPECT_GE(box->width(), 0);

        const double size1 = layout.FitFontSize(
            {label,
             "Maintenence",
             [b = Frac(0.2, h1)](const FontMeasure& m) { return m.TextHeight() < b; },
             {},
             [](double s) { return s - 1; }});
        // With an empty client h and boxWidth are 0: growth stops at once, while the shrink
        // condition holds for as long as the text has any width. The fit has to end that loop
        // itself.
        const double size2 = layout.FitFontSize(
            {label, "-99.9 dBm", [h](const FontMeasure& m) { return m.TextHeight() < h; },
             [boxWidth](const FontMeasure& m) {
                 return static_cast<float>(0.95f * boxWidth) < m.TextWidth();
             },
             [](double s) { return s + 1; }});
        EXPECT_GT(size1, 0);
        EXPECT_GT(size2, 0);
        SetFontSize({frame, box, label}, size2);
    }
}

} // namespace
} // namespace widgets

// Numbers the operator types and tenths as the boxes show them, in any locale.

#include "widgets/NumberText.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs tables of cases through three conversions: typed text to a number, tenths to text, and
// typed text to whole tenths. Text that is not a plain decimal number gives no value instead of
// zero, so an empty box differs from a typed 0.
TEST(NumberText, ATypedNumberTakesEitherPointWhateverTheLocale) {
    struct Case {
        const char* text;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"-1,5", -1.5},
        {"-1.5", -1.5},
        {" -12.5 ", -12.5},
        {"0", 0},
        {",5", 0.5},
        {"+3", 3},
        {"1,5,0", std::nullopt},
        {"1.5,0", std::nullopt},
        {"1.000,5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1e1", std::nullopt},
        {"12 dB", std::nullopt},
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        // In German the point groups thousands, so a parser using the default locale would read
        // "1.000,5" as 1000.5.
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            EXPECT_EQ(ParseTypedNumber(c.text), c.number)
                << '"' << c.text << "\" in " << locale.name().toStdString();
        }
    }
    // The default locale holds for the whole process, so C is put back.
    QLocale::setDefault(QLocale::c());
}

TEST(NumberText, TenthsShowOneDecimalAndADigitBeforeThePoint) {
    struct Case {
        int tenths;
        const char* point;
        const char* text;
    };
    // In whole numbers -2 / 10 is 0, which loses the sign, so -0.2 needs it handled separately.
    const Case cases[] = {{-125, ".", "-12.5"}, {-2, ".", "-0.2"}, {0, ".", "0.0"},
                          {-200, ",", "-20,0"}, {7, ".", "0.7"},   {123, ".", "12.3"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTenths(c.tenths, c.point), c.text) << c.tenths;
    }
}

// The gain's and the thresholds' typed tenths: single precision, halves to even, 16 bits.
TEST(NumberText, TypedTenthsAreNearestInSixteenBits) {
    struct Case {
        const char* text;
        std::optional<int> tenths;
    };
    // 12,25 is 122.5 tenths and goes to the even 122, while -0.15 is -1.5 and goes to -2. The
    // range is lopsided: -32768 fits, 32768 does not.
    const Case cases[] = {
        {"12.34", 123},
        {"12,25", 122},
        {"-0.15", -2},
        {"-0", 0},
        {"2000", 20000},
        {"3276.7", 32767},
        {"3276.8", std::nullopt},
        {"-3276.8", -32768},
        {"5000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1..2", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypedTenths(c.text), c.tenths) << '"' << c.text << '"';
    }
}

} // namespace

// Numbers the operator types and tenths as the boxes show them, in any locale.

#include "platform/NumberText.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using platform::FormatTenths;
using platform::ParseTypedNumber;
using platform::TypedTenths;

// Runs check with the C locale and with one whose decimal point is ",", given the locale's name.
void InEachLocale(const std::function<void(const std::string&)>& check) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        check(locale.name().toStdString());
    }
    QLocale::setDefault(QLocale::c());
}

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
    InEachLocale([&](const std::string& in) {
        for (const Case& c : cases) {
            EXPECT_EQ(ParseTypedNumber(c.text), c.number) << '"' << c.text << "\" in " << in;
        }
    });
}

TEST(NumberText, TenthsShowOneDecimalAndADigitBeforeThePoint) {
    struct Case {
        int tenths;
        const char* point;
        const char* text;
    };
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

// A half typed with two decimals is a half: the tenths come from the digits, not from a binary
// number a little above or below it ("2.45" is 2.4500000477 in single precision, "1.15" is
// 1.1499999762).
TEST(NumberText, TypedHalvesGoToTheEvenTenth) {
    struct Case {
        const char* text;
        std::optional<int> tenths;
    };
    const Case cases[] = {
        {"2.45", 24},
        {"1.15", 12},
        {"0.05", 0},
        {"0,35", 4},
        {"2,45", 24},
        {"1,15", 12},
        {"0.15", 2},
        {"0.25", 2},
        {"0.55", 6},
        {"0.65", 6},
        {"0.75", 8},
        {"0.85", 8},
        {"0.95", 10},
        {",05", 0},
        {".15", 2},
        {"12.25", 122},
        {"12.35", 124},
        {"-2.45", -24},
        {"-1,15", -12},
        {"-0.05", 0},
        {"-0,35", -4},
        {"-0.15", -2},
        {"+2.45", 24},
        {" 1.15 ", 12},
        {"1.150", 12},
        {"1.1500", 12},
        {"1.1501", 12},
        {"1.2500001", 13},
        {"1.2499999", 12},
        {"1.14", 11},
        {"1.16", 12},
        {"007.45", 74},
        // the threshold range, -0.5 to 100.0 dBm
        {"99.95", 1000},
        {"100.05", 1000},
        {"100.15", 1002},
        {"-0.45", -4},
        {"-0.55", -6},
        // the gain range, -20.0 to 0.0 dB
        {"-19.95", -200},
        {"-20.05", -200},
        {"-20,15", -202},
        {"-0,05", 0},
        // the 16-bit limits
        {"3276.65", 32766},
        {"3276.75", std::nullopt},
        {"3276.749", 32767},
        {"-3276.85", -32768},
        {"-3276.851", std::nullopt},
        {"-3276.95", std::nullopt},
        {"99999999999999999999.05", std::nullopt},
    };
    InEachLocale([&](const std::string& in) {
        for (const Case& c : cases) {
            EXPECT_EQ(TypedTenths(c.text), c.tenths) << '"' << c.text << "\" in " << in;
        }
    });
}

} // namespace

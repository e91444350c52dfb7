// Readers of stored values: what a hand-edited settings file may hold, in any locale.

#include "platform/StoredValues.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using platform::ParseStoredBoolean;
using platform::ParseStoredNumber;
using platform::ParseStoredWhole;

TEST(StoredValues, NumbersAreDecimalsWithAPointAndNothingElse) {
    struct Case {
        const char* text;
        // Empty where the text must be refused, so a refusal cannot be confused with a stored 0.
        std::optional<double> number;
    };
    // Blanks around a number are accepted, blanks inside it are not. Digits may be missing on one
    // side of the point, but not on both. For "-0" only the value is checked, as -0.0 and 0.0
    // compare equal.
    const Case cases[] = {
        {"17", 17},
        {" 17 ", 17},
        {"-1.5", -1.5},
        {"+2", 2},
        {".5", 0.5},
        {"5.", 5},
        {"007", 7},
        {"-0", 0},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1,5", std::nullopt}, // the comma is never a point in the store
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"1 2", std::nullopt},
        {"12abc", std::nullopt},
        {"@Variant(5)", std::nullopt},
        {"1797693134862315708145274237317043567980705675258449965989174768031572607800285387605"
         "8955863276687817154045895351438246423432132688946418276846754670353751698604991057655"
         "1282076245490090389328944075868508455133942304583236903222948165808559332123348274797"
         "8262041447231687381771809192998812504040261841248583681.0",
         std::nullopt}, // beyond a double
    };
    // German writes the decimal point as a comma, so a reader that followed the default locale
    // would take "1,5" as 1.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        EXPECT_EQ(ParseStoredNumber(c.text), c.number) << '"' << c.text << '"';
    }
    // The default locale belongs to the whole process; later tests must not run with the German
    // one.
    QLocale::setDefault(QLocale::c());
}

TEST(StoredValues, BooleansAreTheirWordsOrANumber) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    // Case and outer blanks do not matter for the words. A number is true unless it is zero,
    // without rounding first: 0.5 is true, though rounding to even would make it 0.
    const Case cases[] = {
        {"True", true},
        {"False", false},
        {"TRUE", true},
        {" false ", false},
        {"1", true},
        {"0", false},
        {"-1", true},
        {"0.0", false},
        {"0.5", true},
        {"xyz", std::nullopt},
        {"", std::nullopt},
        {"Yes", std::nullopt},
        {"Truee", std::nullopt},
        {"@ByteArray(True)", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseStoredBoolean(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(StoredValues, WholeNumbersGoToTheNearestHalvesToEvenWithinTheirRange) {
    struct Case {
        const char* text;
        // Both limits are inclusive: 31 and -32768 are accepted at the ends of their ranges.
        int64_t low, high;
        std::optional<int64_t> whole;
    };
    constexpr int64_t kShortMin = std::numeric_limits<int16_t>::min();
    constexpr int64_t kShortMax = std::numeric_limits<int16_t>::max();
    // Rounding comes before the range check: 31.4 becomes 31 and fits, 31.5 becomes 32 and is
    // refused, -0.6 becomes -1 and is refused. Halves go to the even neighbour, so 7.5 gives 8 but
    // 6.5 gives 6.
    const Case cases[] = {
        {"7.5", 0, 31, 8},
        {"6.5", 0, 31, 6},
        {"31.4", 0, 31, 31},
        {"31.5", 0, 31, std::nullopt}, // 32
        {"-0.5", 0, 31, 0},            // -0 is 0
        {"-0.6", 0, 31, std::nullopt},
        {"32", 0, 31, std::nullopt},
        {"abc", 0, 31, std::nullopt},
        {"32767.4", kShortMin, kShortMax, 32767},
        {"32767.5", kShortMin, kShortMax, std::nullopt},
        {"-32768", kShortMin, kShortMax, -32768},
        {"1e9", kShortMin, kShortMax, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseStoredWhole(c.text, c.low, c.high), c.whole) << '"' << c.text << '"';
    }
}

} // namespace

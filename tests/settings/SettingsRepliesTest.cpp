// Reading the device's replies: thresholds, the address and table points, including replies no
// device should send. A point whose reply cannot be read is not read: neither switched off nor
// what an earlier opening left.

#include "settings/SettingsReplies.h"

#include <gtest/gtest.h>

using namespace settings;

// The value is scaled to tenths and rounded with halves to even: 12.35 is 123.5 tenths and gives
// 124, while 12.25 is 122.5 and gives 122. A capital "D" marks a threshold switched off and gives
// -5, even behind a number as in "15.0D"; the small "d" of "20.0dBm" is just trailing text. Input
// without a number gives 0.
TEST(SettingsReplies, ThresholdsInTenthsWithHalvesToEven) {
    const struct {
        const char* value;
        int tenths;
    } cases[] = {
        {"D", -5},     {" 12.35", 124},  {"12.25", 122}, {"12.75", 128}, {" .5", 5},
        {"100", 1000}, {"0.00", 0},      {"-0.5", -5},   {"", 0},        {"abc", 0},
        {"15.0D", -5}, {"20.0dBm", 200}, {"  7", 70},
    };
    for (const auto& c : cases) {
        // The quotes make an empty value or a leading blank visible in a failure message.
        EXPECT_EQ(ThresholdTenths(c.value), c.tenths) << '"' << c.value << '"';
    }
}

// The address is the first character's code less that of "@", so "E" gives 5 and "_" gives 31, the
// highest. The neighbours just outside the range, "?" and "`", must give no address, and a leading
// blank is not skipped. "\xC0" has the same low five bits as "@", so masking the character instead
// of checking its range would wrongly yield 0.
TEST(SettingsReplies, AddressOnlyFromAPossibleCharacter) {
    const struct {
        const char* value;
        std::optional<int> address;
    } cases[] = {
        {"@", 0},  {"E", 5},  {"_", 31},    {"_x", 31},   {"", {}},   {"?", {}},
        {"`", {}}, {"~", {}}, {"\x01", {}}, {"\xC0", {}}, {" E", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddressFromReply(c.value), c.address) << '"' << c.value << '"';
    }
}

// The temperature stands between "." and "=", the compensation behind it. "D" is stored as -100,
// and "=D" is readable even without a temperature, which then becomes 0; a bare "D" lacks the "="
// and is not.
TEST(SettingsReplies, TemperatureCompensationPoints) {
    const struct {
        const char* afterName;
        bool readable;
        int16_t temp;
        float comp;
    } cases[] = {
        {".25=1.5", true, 25, 1.5f}, {".-10=-1.25", true, -10, -1.25f},
        {".40=D", true, 40, -100},   {"=D", true, 0, -100},
        {".25.5=1", true, 26, 1}, // a temperature read as the nearest whole number
        {".25=", true, 25, 0},    // no number reads as 0
        {".25=x", true, 25, 0},      {".25", false, 0, 0},      // no "="
        {".=1.5", false, 0, 0},                                 // no temperature
        {".2x=1.5", false, 0, 0},    {".99999=1", false, 0, 0}, // beyond 16 bits
        {"=1.5", false, 0, 0},       {"", false, 0, 0},
        {"D", false, 0, 0},          {"=X", false, 0, 0},
    };
    for (const auto& c : cases) {
        // what an earlier opening left: a point read, and one not read
        for (const bool notRead : {false, true}) {
            // The start values 7.5 and 99 are expected by no case, so a reader that returned early
            // without resetting the point would be caught. Starting with the flag both ways shows
            // that it is set as well as cleared.
            TempCompPoint point{7.5f, 99, notRead};
            EXPECT_EQ(ReadTempCompPoint(c.afterName, point), c.readable) << c.afterName;
            EXPECT_EQ(point.NotRead, !c.readable) << c.afterName;
            EXPECT_EQ(point.Temp, c.temp) << c.afterName;
            EXPECT_FLOAT_EQ(point.Comp, c.comp) << c.afterName;
        }
    }
}

// The temperature comes from the index, -50 + 25 * index, not from the reply: "H+025=0.8" read for
// index 6 gives 100. It is therefore filled in even when the reply is unreadable. The "=" must
// stand at its fixed place, which "H+25=0.8" misses by one.
TEST(SettingsReplies, OlderFirmwareSystemPointsKeepTheirFixedTemperature) {
    const struct {
        const char* reply;
        int index;
        bool readable;
        int16_t temp;
        float comp;
    } cases[] = {
        {"H+025=0.8", 3, true, 25, 0.8f}, {"H-050=1.2", 0, true, -50, 1.2f},
        {"H+125=D", 7, true, 125, -100},  {"H+000=-0.4", 2, true, 0, -0.4f},
        {"H+075=", 5, true, 75, 0},       {"H+025=0.8", 6, true, 100, 0.8f},
        {"H+25=0.8", 3, false, 25, 0},    {"H+025", 3, false, 25, 0},
        {"", 1, false, -25, 0},           {"H+025X", 3, false, 25, 0},
    };
    for (const auto& c : cases) {
        for (const bool notRead : {false, true}) {
            TempCompPoint point{7.5f, 99, notRead};
            EXPECT_EQ(ReadClassOneTempCompPoint(c.reply, c.index, point), c.readable) << c.reply;
            EXPECT_EQ(point.NotRead, !c.readable) << c.reply;
            EXPECT_EQ(point.Temp, c.temp) << c.reply;
            EXPECT_FLOAT_EQ(point.Comp, c.comp) << c.reply;
        }
    }
}

// A "D" in either place sets level and volts both to -100. The level is rounded before it is
// stored, halves to even, so 12.5 gives 12 and 13.5 gives 14.
TEST(SettingsReplies, RFLevelPoints) {
    const struct {
        const char* afterEquals;
        bool readable;
        int16_t level;
        float volts;
    } cases[] = {
        {"P35V2.115", true, 35, 2.115f},
        {"P85V1.3", true, 85, 1.3f},
        {"P0V0", true, 0, 0},
        {"P255V15", true, 255, 15},
        {"P12.5V1", true, 12, 1}, // halves to even
        {"P13.5V1", true, 14, 1},
        {"35V2.1", true, 35, 2.1f}, // no "P": the level from the
                                    // start
        {"P35V", true, 35, 0},
        {"D", true, -100, -100},
        {"P35VD", true, -100, -100},
        {"P35", false, 0, 0},     // no "V"
        {"V2.1P35", false, 0, 0}, // "V" before "P"
        {"P256V1", false, 0, 0},  // beyond 0 to 255
        {"P-1V1", false, 0, 0},
        {"", false, 0, 0},
        {"X", false, 0, 0},
    };
    for (const auto& c : cases) {
        for (const bool notRead : {false, true}) {
            RFLevelPoint point{3.3f, 77, notRead};
            EXPECT_EQ(ReadRFLevelPoint(c.afterEquals, point), c.readable) << c.afterEquals;
            EXPECT_EQ(point.NotRead, !c.readable) << c.afterEquals;
            EXPECT_EQ(point.Level, c.level) << c.afterEquals;
            EXPECT_FLOAT_EQ(point.Volts, c.volts) << c.afterEquals;
        }
    }
}

// Unlike a compensation, an empty value here is unreadable rather than 0, and so is a number with
// text behind it.
TEST(SettingsReplies, PinDiodePoints) {
    const struct {
        const char* afterEquals;
        int index;
        bool readable;
        int16_t dac;
    } cases[] = {
        {"137", 12, true, 137}, {"0", 0, true, 0},      {" 255 ", 40, true, 255},
        {"D", 5, true, -100},   {"12.5", 3, true, 12},  {"", 7, false, 0},
        {"1x", 7, false, 0},    {"40000", 7, false, 0}, {"X", 7, false, 0},
    };
    for (const auto& c : cases) {
        for (const bool notRead : {false, true}) {
            PiNPoint point{99, 99, notRead};
            EXPECT_EQ(ReadPiNPoint(c.afterEquals, c.index, point), c.readable) << c.afterEquals;
            EXPECT_EQ(point.NotRead, !c.readable) << c.afterEquals;
            EXPECT_EQ(point.DAC, c.dac) << c.afterEquals;
            // The attenuation level is the index itself, so it is right even for a point that was
            // not read.
            EXPECT_EQ(point.AttenLevel, c.index) << c.afterEquals;
        }
    }
}

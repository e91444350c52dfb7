#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "link/CommandCatalogue.h"

using namespace SSPA_Public;

TEST(CommandCatalogue, SignedNumberText) {
    struct Case {
        float value;
        const char* text;
    };
    // A value that is not negative gets a space where the minus sign would stand, and a zero
    // before the point is dropped. Seven significant digits are kept, so 16777216 becomes
    // 16777220. Negative zero and NaN both give " 0".
    const Case cases[] = {
        {12.5f, " 12.5"},
        {-5.2f, "-5.2"},
        {0.5f, " .5"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {-0.5f, "-.5"},
        {-12.3f, "-12.3"},
        {-20.0f, "-20"},
        {2.115f, " 2.115"},
        {100.0f, " 100"},
        {0.05f, " .05"},
        {1234567.0f, " 1234567"},
        {1.0f / 3, " .3333333"},
        {-2.0f / 3, "-.6666667"},
        {16777216.0f, " 16777220"},
        {0.000125f, " .000125"},
        {std::numeric_limits<float>::quiet_NaN(), " 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignedNumberText(c.value), c.text) << c.text;
    }
}

TEST(CommandCatalogue, LeadingNumberReading) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading skips leading blanks and stops at the first character that cannot continue the
    // number: "1e5" gives 1 because exponents are not read, and "3,5" gives 3 because a comma is
    // no decimal point. Text with no digits at the front gives 0, which cannot be told from a real
    // zero.
    const Case cases[] = {
        {"12.34", 12.34}, {"  -9.876 V", -9.876},
        {".5", 0.5},      {"-.5", -0.5},
        {"+3", 3},        {"12.", 12},
        {"", 0},          {"abc", 0},
        {"-", 0},         {".", 0},
        {"-.", 0},        {"1.2.3", 1.2},
        {"1e5", 1},       {"\t7", 7},
        {"3,5", 3},       {"P35V2", 0},
        {"35V2.115", 35}, {" 12.35", 12.35},
        {"- 5", 0},       {"0007", 7},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
    }
    // Too many digits end at the largest finite double instead of infinity, and a tiny fraction
    // falls to zero.
    EXPECT_EQ(LeadingNumber(std::string(400, '9')), std::numeric_limits<double>::max());
    EXPECT_EQ(LeadingNumber("." + std::string(400, '0') + "1"), 0.0);
}

TEST(CommandCatalogue, WholeTextReadings) {
    double value = 0;
    EXPECT_TRUE(WholeTextNumber("41.6", value));
    EXPECT_DOUBLE_EQ(value, 41.6);
    EXPECT_TRUE(WholeTextNumber(" -3.5 ", value));
    EXPECT_DOUBLE_EQ(value, -3.5);
    // Blanks around the number are accepted, but a unit, an inner blank or an exponent makes the
    // whole reading fail, unlike LeadingNumber.
    for (const char* text : {"", " ", "45C", "4 5", "-", ".", "1e3", "N/A"}) {
        EXPECT_FALSE(WholeTextNumber(text, value)) << text;
    }

    struct Case {
        const char* text;
        bool ok;
        int16_t value;
    };
    // A fraction is rounded with halves going to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4. Values outside the 16-bit range are refused, not clamped.
    const Case cases[] = {{"137", true, 137},  {"25", true, 25},     {"-50", true, -50},
                          {"2.5", true, 2},    {"3.5", true, 4},     {"32767", true, 32767},
                          {"32768", false, 0}, {"-32769", false, 0}, {"12a", false, 0},
                          {"", false, 0}};
    for (const Case& c : cases) {
        int16_t read = -1;
        EXPECT_EQ(WholeTextInt16(c.text, read), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(read, c.value) << c.text;
        }
    }
}

TEST(CommandCatalogue, NearestEven) {
    EXPECT_EQ(NearestEven(122.5), 122);
    EXPECT_EQ(NearestEven(4279.5), 4280);
    EXPECT_EQ(NearestEven(-12.5), -12);
    // In double arithmetic 12.35 * 10 is exactly 123.5, a tie that goes to the even 124, while
    // 122.5 goes down to 122.
    EXPECT_EQ(NearestEven(12.35 * 10), 124);
    EXPECT_EQ(NearestEven(12.25 * 10), 122);
    EXPECT_EQ(NearestEven(-0.4), 0);
    // Out-of-range values clamp to the limits of int64_t and NaN gives 0, where a plain cast would
    // be undefined behaviour.
    EXPECT_EQ(NearestEven(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(NearestEven(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(NearestEven(std::nan("")), 0);
}

TEST(CommandCatalogue, DisplayFormats) {
    struct Case {
        double value;
        int decimals;
        bool zeroBeforePoint;
        const char* text;
    };
    // Halves go away from zero here, so 12.25 gives 12.3 where NearestEven of 122.5 gives 122. The
    // decimal digits decide, not the stored binary value: 5.005 is held slightly below the half
    // and still gives 5.01. A result that rounds to zero loses its minus sign, as with -0.04.
    const Case cases[] = {
        // "#.0"
        {0.5, 1, false, ".5"},
        {12, 1, false, "12.0"},
        {0, 1, false, ".0"},
        {-0.5, 1, false, "-.5"},
        {-0.04, 1, false, ".0"},
        {0.96, 1, false, "1.0"},
        // "#0.0"
        {12.34, 1, true, "12.3"},
        {0.15, 1, true, "0.2"},
        {12.25, 1, true, "12.3"},
        {-12.25, 1, true, "-12.3"},
        {-0.04, 1, true, "0.0"},
        {-0.05, 1, true, "-0.1"},
        {99.95, 1, true, "100.0"},
        {-12.5, 1, true, "-12.5"},
        // "#0.00"
        {-9.876, 2, true, "-9.88"},
        {5.005, 2, true, "5.01"},
        {1.0, 2, true, "1.00"},
        {0.004, 2, true, "0.00"},
        {1e-7, 2, true, "0.00"},
        // "#0"
        {41.6, 0, true, "42"},
        {23.5, 0, true, "24"},
        {-3.5, 0, true, "-4"},
        {-0.4, 0, true, "0"},
        {-0.5, 0, true, "-1"},
        {0, 0, true, "0"},
        {1e21, 0, true, "1000000000000000000000"},
        {123456789.125, 2, true, "123456789.13"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.decimals, c.zeroBeforePoint), c.text) << c.text;
    }
    EXPECT_EQ(FormatNumber(-12.5, 1, true, ','), "-12,5");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), 1, true), "inf");
}

TEST(CommandCatalogue, ValueTextAndLetterTests) {
    EXPECT_EQ(ValueText("CT=120W C-BAND", 3), "120W C-BAND");
    EXPECT_EQ(ValueText("T=x", 3), "");
    EXPECT_EQ(ValueText("", 2), "");

    EXPECT_TRUE(HasDisabledMark("D"));
    EXPECT_TRUE(HasDisabledMark("P35VD"));
    EXPECT_FALSE(HasDisabledMark("-3.5"));
    EXPECT_FALSE(HasDisabledMark("d"));

    EXPECT_EQ(AddressChar(0), '@');
    EXPECT_EQ(AddressChar(31), '_');
    EXPECT_EQ(AddressFromChar('@'), 0);
    EXPECT_EQ(AddressFromChar('_'), 31);
    EXPECT_EQ(AddressFromChar('\xC0'), 128); // a Latin-1 byte is not a negative address
}

TEST(CommandCatalogue, TablePointNames) {
    EXPECT_EQ(TablePointName("R", 7), "R07");
    EXPECT_EQ(TablePointName("P", 40), "P40");
    EXPECT_EQ(TablePointName("RT", 1), "RT01");
    EXPECT_EQ(TablePointName("H", 8), "H08");
    EXPECT_EQ(TablePointName("R", 0), "R00");

    const char* names[] = {"H-050", "H-025", "H+000", "H+025", "H+050", "H+075", "H+100", "H+125"};
    // The expected reply to a write carries neither the H nor the plus sign: index 3 is 25 * 3 -
    // 50 = 25, named "H+025" but answered with "025=".
    const char* writes[] = {"-050=", "-025=", "000=", "025=", "050=", "075=", "100=", "125="};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ClassOneTemperature(i), 25 * i - 50);
        EXPECT_EQ(ClassOnePointName(i), names[i]);
        EXPECT_EQ(ClassOneWriteExpected(i), writes[i]);
    }
}

// A query is answered by its echo: the expected text is the command with "=" for its "?", so a
// reply to another query never passes. A setting's reply is the same echo.
TEST(CommandCatalogue, EachQueryExpectsItsOwnEcho) {
    const Exchange queries[] = {
        kTypeQuery,
        kFirmwareQuery,
        kPlatformQuery,
        kSnapshotPlatformQuery,
        kPinDiodeQuery,
        kPriorityQuery,
        kAddressQuery,
        kLoadAddressQuery,
        kConfigQuery,
        kLoadConverterQuery,
        kSnapshotConverterQuery,
        kShutdownQuery,
        kSnapshotShutdownQuery,
        kAlarmStyleQuery,
        kSnapshotAlarmStyleQuery,
        kAuxSenseQuery,
        kSnapshotAuxSenseQuery,
        kFanControlQuery,
        kStatusQuery,
        kAlarmQuery,
        kGainQuery,
        kSnapshotGainQuery,
        kRFLevelQuery,
        kReflectedLevelQuery,
        kTemperature1Query,
        kTemperature2Query,
        kAlarmWindowRail5Query,
        kAlarmWindowRail11Query,
        kAlarmWindowRail11LCQuery,
        kAlarmWindowRailMinus10Query,
        kAlarmWindowRail14Query,
        kSnapshotRail5Query,
        kSnapshotRail11Query,
        kSnapshotRail11LCQuery,
        kSnapshotRailMinus10Query,
        kSnapshotRail14Query,
        kLoadRFMinQuery,
        kLoadRFMaxQuery,
        kLoadReflectedMaxQuery,
        kSnapshotRFMinQuery,
        kSnapshotRFMaxQuery,
        kSnapshotReflectedMaxQuery,
        kOnlineQuery,
        kPathAQuery,
        kPathBQuery,
    };
    for (const Exchange& q : queries) {
        const std::string command(q.Command);
        ASSERT_FALSE(command.empty());
        EXPECT_EQ(command.back(), '?') << command;
        EXPECT_EQ(q.Expected, command.substr(0, command.size() - 1) + "=") << command;
        EXPECT_EQ(q.Attempts, kCommandAttempts) << command;
    }
    const Exchange settings[] = {kStatusSetting,     kGainSetting,         kRFMinSetting,
                                 kRFMaxSetting,      kReflectedMaxSetting, kShutdownSetting,
                                 kFanControlSetting, kAuxSenseSetting,     kAlarmStyleSetting,
                                 kConverterSetting,  kConfigSetting,       kPrioritySetting};
    for (const Exchange& s : settings) {
        EXPECT_EQ(s.Expected, s.Command) << s.Command;
        EXPECT_EQ(s.Attempts, kCommandAttempts) << s.Command;
    }
    EXPECT_EQ(kAddressSetting.Attempts, kAddressChangeAttempts);
}

// The table points: the device's name of the point, the echo a reply must hold, and the
// longest reply; a number outside the table is its nearest point.
TEST(CommandCatalogue, TablePointExchanges) {
    struct Case {
        Exchange exchange;
        const char* command;
        const char* expected;
        uint8_t longest;
    };
    const Case cases[] = {
        {RFTempCompPointQuery(1), "RT01?", "RT01", 20},
        {RFTempCompPointQuery(3), "RT03?", "RT03", 20},
        {TempCompPointQuery(8), "H08?", "H08", 20},
        {ClassOnePointQuery(0), "H-050?", "H-050", 15},
        {ClassOnePointQuery(2), "H+000?", "H+000", 15},
        {RFLevelPointQuery(0), "R00?", "R00=", 20},
        {RFLevelPointQuery(25), "R25?", "R25=", 20},
        {PiNPointQuery(40), "P40?", "P40=", 20},
        {PiNPointShownQuery(12), "P12?", "P", 20},
        {RFLevelPointSetting(7), "R07=", "R07=", 20},
        {PiNPointSetting(5), "P05=", "P05=", 20},
        {RFTempCompPointSetting(2), "RT02.", "RT02", 20},
        {TempCompPointSetting(3), "H03.", "H03", 20},
        {ClassOnePointSetting(1), "H-025", "-025=", 15},
        {ClassOnePointSetting(7), "H+125", "125=", 15},
        {RFLevelPointQuery(26), "R25?", "R25=", 20},
        {PiNPointQuery(-1), "P00?", "P00=", 20},
        {RFTempCompPointQuery(0), "RT01?", "RT01", 20},
        {ClassOnePointQuery(8), "H+125?", "H+125", 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.exchange.Command, c.command);
        EXPECT_EQ(c.exchange.Expected, c.expected) << c.command;
        EXPECT_EQ(c.exchange.MaxReplyLen, c.longest) << c.command;
        EXPECT_EQ(c.exchange.Attempts, kCommandAttempts) << c.command;
    }
}

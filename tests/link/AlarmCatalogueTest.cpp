/*
 * Pins the alarm catalogue to literal expectations for letters, lamps, row visibility, label texts
 * and snapshot names. Row numbers 0 to 25 stand for A to Z, so 2 is C and 13 is N. The visibility,
 * label and snapshot tests pass an AlarmConditions value made of device type, platform number, K
 * band flag and single-module flag. The last test leaves the conditions out, so it has to fill the
 * shared link state first and reset it afterwards.
 */
#include <gtest/gtest.h>

#include "link/AlarmCatalogue.h"

using namespace SSPA_Public;

namespace {

// The letters of the rows shown for an SSPA under these conditions.
std::string ShownLetters(const AlarmConditions& c) {
    std::string letters;
    // Walking the rows in index order makes the result alphabetical, so one string comparison
    // catches a missing row as well as an extra one.
    for (int i = 0; i < kAlarmCount; ++i) {
        if (SSPARowShown(i, c)) {
            letters += AlarmLetter(i);
        }
    }
    return letters;
}

} // namespace

TEST(AlarmCatalogue, RowsAreInLetterOrderWithTheirLamps) {
    std::string sspaLamps;
    std::string controllerLamps;
    for (int i = 0; i < kAlarmCount; ++i) {
        EXPECT_EQ(AlarmCatalogue[static_cast<std::size_t>(i)].Index, i);
        EXPECT_EQ(AlarmCatalogue[static_cast<std::size_t>(i)].Letter, AlarmLetter(i));
        if (HasSSPALamp(i)) {
            sspaLamps += AlarmLetter(i);
        }
        if (HasControllerLamp(i)) {
            controllerLamps += AlarmLetter(i);
        }
    }
    // V and W are absent here and only W is among the controller's lamps, so V (21) lights on
    // neither device.
    EXPECT_EQ(sspaLamps, "ABCDEFGHIJKLMNOPQRSTUXYZ");
    EXPECT_EQ(controllerLamps, "ESWX");
    EXPECT_FALSE(HasSSPALamp(-1));
    EXPECT_FALSE(HasSSPALamp(26));
    EXPECT_EQ(AlarmLetter(2, true), 'c');
}

TEST(AlarmCatalogue, VisibilityFollowsPlatformTypeAndModules) {
    struct Case {
        const char* name;
        AlarmConditions conditions;
        const char* shown;
    };
    // N is shown only in the C band case of platform 4, and R and S only on platform 2. The
    // one-module case has neither Q nor U, which the other cases have.
    const Case cases[] = {
        {"platform 1", {CBand120W, 1, false, false}, "ABCDEFGIJKLMOPQTUXZ"},
        {"platform 2", {CBand240W, 2, false, false}, "ABCDEFGHIJKLMOPQRSTUXYZ"},
        {"platform 3, one module", {CBand60W, 3, false, true}, "ABCDEFGIJKLMOPTXYZ"},
        {"platform 4, C band", {CBand240W, 4, false, false}, "ABCDEFGHIJKLMNOPQTUXYZ"},
        {"platform 4, K band", {KBand80W, 4, true, false}, "ABCDEFGHIJKLMOPQTUXYZ"},
        {"platform 4, unknown type", {UnknownSSPA, 4, false, false}, "ABCDEFGHIJKLMOPQTUXYZ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownLetters(c.conditions), c.shown) << c.name;
    }
}

TEST(AlarmCatalogue, LabelVariants) {
    const AlarmConditions kBandPlatform4{KBand40W, 4, true, true};
    EXPECT_EQ(SSPALabelText(2, kBandPlatform4), "9.3V rail low");
    EXPECT_EQ(SSPALabelText(3, kBandPlatform4), "9.3V rail high");
    EXPECT_EQ(SSPALabelText(7, kBandPlatform4), "Fan Alarm");
    EXPECT_TRUE(SSPARowShown(7, kBandPlatform4));
    EXPECT_FALSE(SSPARowShown(13, kBandPlatform4));
    EXPECT_TRUE(SSPARowShown(24, kBandPlatform4));

    const AlarmConditions cBandPlatform2{CBand60W, 2, false, true};
    EXPECT_EQ(SSPALabelText(2, cBandPlatform2), "11V rail low");
    EXPECT_EQ(SSPALabelText(3, cBandPlatform2), "11V rail high");
    EXPECT_EQ(SSPALabelText(7, cBandPlatform2), "Power Supply Thermal");
    EXPECT_EQ(SSPALabelText(8, cBandPlatform2), "Internal Processor Error");
    EXPECT_EQ(SSPALabelText(21, cBandPlatform2), "");
    EXPECT_EQ(AlarmCatalogue[13].SSPALabelName, std::string("lblReflectedH"));
    EXPECT_EQ(AlarmCatalogue[18].ControllerLabelText, std::string("System/Startup"));
}

TEST(AlarmCatalogue, SnapshotNamesIgnoreVisibility) {
    const AlarmConditions kBandPlatform4{KBand80W, 4, true, false};
    // The label of this row changes to 9.3V for K band on platform 4, but the snapshot name stays
    // 11V, so the two texts cannot be derived from each other.
    EXPECT_EQ(AlarmSnapshotName(2, kBandPlatform4), "11V_RAIL_LOW");
    EXPECT_EQ(AlarmSnapshotName(3, kBandPlatform4), "11V_RAIL_HIGH");
    EXPECT_EQ(AlarmSnapshotName(7, kBandPlatform4), "FAN_ALARM");

    const AlarmConditions platform1{CBand120W, 1, false, true};
    EXPECT_EQ(AlarmSnapshotName(7, platform1), "PS_THERMAL");
    // N, R, S and Y have no row in the platform 1 visibility case, yet each still gets its name
    // here.
    EXPECT_EQ(AlarmSnapshotName(13, platform1), "REFLECTED_RF_LEVEL_HIGH");
    EXPECT_EQ(AlarmSnapshotName(17, platform1), "11VLC_RAIL_LOW");
    EXPECT_EQ(AlarmSnapshotName(18, platform1), "11VLC_RAIL_HIGH");
    EXPECT_EQ(AlarmSnapshotName(24, platform1), "CE_FAILSAFE");
    EXPECT_EQ(AlarmSnapshotName(16, platform1), "POWER_AMP2_FAIL");
    EXPECT_EQ(AlarmSnapshotName(21, platform1), "#UNKNOWN");
    EXPECT_EQ(AlarmSnapshotName(22, platform1), "#UNKNOWN");

    const AlarmConditions controller{RedundancyController, 0, false, false};
    std::string named;
    for (int i = 0; i < kAlarmCount; ++i) {
        if (AlarmSnapshotName(i, controller) != UnknownAlarmName) {
            named += AlarmLetter(i);
        }
    }
    EXPECT_EQ(named, "ESWX");
    // Index 18 is S, which reads 11VLC_RAIL_HIGH for an SSPA and SYSTEM for the controller.
    EXPECT_EQ(AlarmSnapshotName(18, controller), "SYSTEM");
    EXPECT_EQ(AlarmSnapshotName(22, controller), "WAVEGUIDE_1");
    EXPECT_EQ(AlarmSnapshotName(26, controller), "#UNKNOWN");
}

TEST(AlarmCatalogue, ConvenienceOverloadsReadTheSharedState) {
    ResetSharedState();
    KBand = true;
    HardwarePlatform = 4;
    DeviceType = KBand40W;
    SingleModule = true;
    EXPECT_EQ(SSPALabelText(2), "9.3V rail low");
    EXPECT_FALSE(SSPARowShown(16));
    EXPECT_EQ(AlarmSnapshotName(7), "FAN_ALARM");
    // Changing only the device type changes the next answer: H has no meaning on the controller,
    // so the shared state must be read at each call.
    DeviceType = RedundancyController;
    EXPECT_EQ(AlarmSnapshotName(7), "#UNKNOWN");
    ResetSharedState();
}

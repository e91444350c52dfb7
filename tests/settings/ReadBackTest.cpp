// Round trips on the scripted port: a setting or point changed in the window is held by the
// device, and the window shows it again when it is opened anew, read from the device.

#include "SettingsFixture.h"

using namespace settingstest;

namespace {

class RoundTrip : public SettingsTest {};

} // namespace

TEST_F(RoundTrip, TheReflectedThreshold) {
    StartDevice(devices::kReflectedFirmware6);
    ChangeAndReadBack([&] { Type(frm->txtReflectedMax, "55.5"); },
                      [](sim::DeviceState& s) { EXPECT_EQ(s.T3, 55.5); },
                      [&] { EXPECT_EQ(frm->txtReflectedMax->text(), "55.5"); });
}

TEST_F(RoundTrip, OlderFirmwaresSystemPoints) {
    StartDevice(devices::kOlder);
    ChangeAndReadBack(
        [&] {
            Click(frm->optTempCompOff);
            Click(frm->optModeStandby);
            Show(frm->updwnTempComp, 3);
            Type(frm->txtTCComp, ".7");
            Show(frm->updwnRFLevel, 0);
            Type(frm->txtRFVolts, "d");
        },
        [](sim::DeviceState& s) {
            EXPECT_EQ(s.TempComp, 'U');
            EXPECT_EQ(s.OperatingState, 'S');
            EXPECT_EQ(s.SystemTempComp[3].Comp, 0.7);
            EXPECT_FALSE(s.RFLevelTable[0].Enabled);
        },
        [&] {
            EXPECT_TRUE(frm->optTempCompOff->isChecked());
            EXPECT_TRUE(frm->optModeStandby->isChecked());
            Show(frm->updwnTempComp, 3);
            EXPECT_EQ(frm->txtTCComp->text(), "0.7");
            EXPECT_EQ(frm->txtTCTemp->text(), "25");
            EXPECT_EQ(frm->txtRFVolts->text(), "D");
        });
}

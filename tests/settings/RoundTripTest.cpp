// End to end over a pseudo-terminal and the real serial adapter: settings and table points
// changed in the window are held by the device, and the window shows them again when it is
// closed and opened anew, from the device and not from what it kept of the last opening. Every
// writer and a point of each table on an SSPA, and the controller's course; the rest of the
// round trips run on the scripted port (ReadBackTest.cpp).

#include "SettingsFixture.h"

#include <QTest>

using namespace settingstest;

namespace {

class RoundTrip : public SettingsTest {
protected:
    RoundTrip() : SettingsTest(Line::PseudoTerminal) {}
};

} // namespace

TEST_F(RoundTrip, EverySettingAndAPointOfEachTable) {
    StartDevice(devices::kNewest);
    ChangeAndReadBack(
        [&] {
            for (widgets::OptionButton* b :
                 {frm->optTxOther, frm->optAmpShutdownOff, frm->optAlarmFleeting, frm->optAuxLow,
                  frm->optTempCompMin, frm->optBeeperOff, frm->optModeStandby,
                  frm->optFanCtrlOff}) {
                Click(b);
                EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
            }
            Type(frm->txtRFMin, "12.5");
            Type(frm->txtRFMax, "d");
            Show(frm->updwnRFLevel, 5);
            Type(frm->txtRFVolts, "1.5");
            Show(frm->updwnPiNLevel, 7);
            Type(frm->txtPiNDAC, "100");
            Show(frm->updwnRFTempComp, 1);
            Type(frm->txtRFTCTemp, "30");
            Type(frm->txtRFTCComp, "1.25");
            Show(frm->updwnTempComp, 2);
            Type(frm->txtTCTemp, "15");
            Type(frm->txtTCComp, "-.5");
            Type(frm->txtSSPAAddress, "9");
            QTest::mouseClick(frm->cmdExit, Qt::LeftButton);
        },
        [](sim::DeviceState& s) {
            EXPECT_FALSE(s.MakerConverter);
            EXPECT_FALSE(s.AmpShutdown);
            EXPECT_FALSE(s.AlarmLatching);
            EXPECT_FALSE(s.AuxActiveHigh);
            EXPECT_EQ(s.TempComp, 'L');
            EXPECT_EQ(s.Beeper, 'Q');
            EXPECT_EQ(s.OperatingState, 'S');
            EXPECT_FALSE(s.FanThermal);
            EXPECT_EQ(s.T1, 12.5);
            EXPECT_FALSE(s.T2.has_value());
            EXPECT_DOUBLE_EQ(s.RFLevelTable[5].Volts, 1.5);
            EXPECT_EQ(s.PiNTable[7], 100);
            EXPECT_EQ(s.RFTempComp[1].Temp, 30);
            EXPECT_EQ(s.RFTempComp[1].Comp, 1.25);
            EXPECT_EQ(s.SystemTempComp[2].Temp, 15);
            EXPECT_EQ(s.SystemTempComp[2].Comp, -0.5);
            EXPECT_EQ(s.Address, 9);
        },
        [&] {
            frmSettings& w = *frm;
            for (widgets::OptionButton* b :
                 {w.optTxOther, w.optAmpShutdownOff, w.optAlarmFleeting, w.optAuxLow,
                  w.optTempCompMin, w.optBeeperOff, w.optModeStandby, w.optFanCtrlOff}) {
                EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
            }
            EXPECT_EQ(w.txtRFMin->text(), "12.5");
            EXPECT_EQ(w.txtRFMax->text(), "D");
            EXPECT_EQ(w.txtSSPAAddress->text(), "9");
            Show(w.updwnRFLevel, 5);
            EXPECT_EQ(w.txtRFVolts->text(), "1.50");
            Show(w.updwnPiNLevel, 7);
            EXPECT_EQ(w.txtPiNDAC->text(), "100");
            Show(w.updwnRFTempComp, 1);
            EXPECT_EQ(w.txtRFTCTemp->text(), "30");
            EXPECT_FLOAT_EQ(w.RFTempCompTable[1].Comp, 1.25f);
            Show(w.updwnTempComp, 2);
            EXPECT_EQ(w.txtTCTemp->text(), "15");
            EXPECT_EQ(w.txtTCComp->text(), "-0.5");
        });
}

TEST_F(RoundTrip, TheControllersPriorityAndConfiguration) {
    StartDevice(devices::kController);
    ChangeAndReadBack(
        [&] {
            Click(frm->optZelmPathB);
            Click(frm->optZelm_11);
            Type(frm->txtSSPAAddress, "3");
        },
        [](sim::DeviceState& s) {
            EXPECT_EQ(s.Priority, 'B');
            EXPECT_EQ(s.Configuration, '1');
            EXPECT_EQ(s.Address, 3);
        },
        [&] {
            EXPECT_TRUE(frm->optZelm_11->isChecked());
            EXPECT_TRUE(frm->fraZelmPriority->isHidden());
            EXPECT_EQ(frm->txtSSPAAddress->text(), "3");
            EXPECT_EQ(Sent().back(), "CM?");
        });
}

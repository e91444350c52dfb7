// End to end over a pseudo-terminal and the real serial adapter: settings and table points
// changed in the window are held by the device, and the window shows them again when it is
// closed and opened anew, from the device and not from what it kept of the last opening.

#include "SettingsFixture.h"

#include <QApplication>
#include <QTest>

using namespace settingstest;
using namespace SSPA_Public;

namespace {

class RoundTrip : public SettingsTest {
protected:
    RoundTrip() : SettingsTest(Line::PseudoTerminal) {}

    // Changes the device from the window, closes it, checks the device, forgets the window's
    // tables and opens it again.
    void Run(const std::function<void()>& change,
             const std::function<void(sim::DeviceState&)>& held,
             const std::function<void()>& shown) {
        InLoadedWindow(change);
        ASSERT_FALSE(HasFailure());
        ASSERT_FALSE(frm->IsOpen());
        sim->WithDevice([&](sim::DeviceModel& d) { held(d.State()); });

        frm->RFLevelTable = {};
        frm->PiNTable = {};
        frm->RFTempCompTable = {};
        frm->TempCompTable = {};
        Open({LoadEnded(), Do("shown", shown)});
        EXPECT_EQ(stepsRun, 2u);
        EXPECT_TRUE(messages.empty());
    }

    // The table point on show, by the operator's spin button.
    void Show(widgets::SpinButton* spin, int point) { spin->SetValue(point); }
};

} // namespace

TEST_F(RoundTrip, EverySettingAndAPointOfEachTable) {
    StartDevice(devices::kNewest);
    Run(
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

TEST_F(RoundTrip, TheReflectedThreshold) {
    StartDevice(devices::kReflectedFirmware6);
    Run([&] { Type(frm->txtReflectedMax, "55.5"); },
        [](sim::DeviceState& s) { EXPECT_EQ(s.T3, 55.5); },
        [&] { EXPECT_EQ(frm->txtReflectedMax->text(), "55.5"); });
}

TEST_F(RoundTrip, OlderFirmwaresSystemPoints) {
    StartDevice(devices::kOlder);
    Run(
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

TEST_F(RoundTrip, TheControllersPriorityAndConfiguration) {
    StartDevice(devices::kController);
    Run(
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

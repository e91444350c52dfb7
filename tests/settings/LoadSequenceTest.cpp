// The load sequence against the simulated devices: the exact queries for each device kind,
// firmware and platform, and a window that then shows what the device holds.

#include "SettingsFixture.h"

#include "link/CommandCatalogue.h"

#include <QTest>

using namespace settingstest;
using namespace SSPA_Public;

namespace {

// Checks the load from both ends: the queries a device receives and the window that its replies
// produce. The first suite starts a device by identity, compares the recorded commands with an
// exact list, uses that same list to decide which frames must show, and then compares the window
// with the device model. The second suite overrides single replies and checks how off, unknown,
// out-of-range or malformed ones are held and displayed. Both make their checks in a step that
// runs after the load has ended and while the window is still open.
struct SequenceCase {
    const char* name;
    sim::DeviceIdentity identity;
    // Applied to the model as the device starts, before the window asks anything; left empty where
    // the identity's own state will do.
    std::function<void(sim::DeviceModel&)> change;
    Commands expected; // after "CT?"
};

// These devices are asked by temperature instead of by point number: eight points, 25 apart, from
// -50 to +125, in the order of the table's entries.
const Commands kClassOneSystemPoints = {"H-050?", "H-025?", "H+000?", "H+025?",
                                        "H+050?", "H+075?", "H+100?", "H+125?"};

// The lists are put together from blocks in the order of the load. The test compares whole lists,
// so a query added to the load or moved within it has to be changed here too.
std::vector<SequenceCase> SequenceCases() {
    // Points takes a prefix with its first and last number, both included: 3 RT, 8 H, 26 R and 41
    // P queries make the 78 table points.
    const Commands tables =
        Join({Points("RT", 1, 3), Points("H", 1, 8), Points("R", 0, 25), Points("P", 0, 40)});
    const Commands head = {"CV?", "U?", "CH?"};
    const Commands middle = {"T1?", "T2?"};
    const Commands advanced = {"CS?", "CA?", "CX?", "S?"};
    return {
        // the longest: 11 single queries and 78 table points
        {"Class3Platform2",
         devices::kNewest,
         {},
         Join({head, {"TX?"}, middle, advanced, {"CF?"}, tables})},
        {"Class2Platform2",
         devices::kFirmware6_240W,
         {},
         Join({head, {"TX?"}, middle, advanced, tables})},
        {"Class2Platform4CBand",
         devices::kReflectedFirmware6,
         {},
         Join({head, middle, {"T3?"}, advanced, tables})},
        {"Class3Platform4KBand",
         devices::kPlatform4KBand,
         {},
         Join({head, middle, advanced, tables})},
        {"Class3Platform4Unknown",
         devices::kPlatform4Unknown,
         {},
         Join({head, middle, advanced, tables})},
        {"Class3Platform3", devices::kPlatform3, {}, Join({head, middle, advanced, tables})},
        {"Class3Platform1", devices::kPlatform1, {}, Join({head, middle, advanced, tables})},
        {"UnknownTypeClass3Platform2",
         devices::kNewestUnknownType,
         {},
         Join({head, {"TX?"}, middle, advanced, {"CF?"}, tables})},
        // no platform query, no converter, fan, RF-level points or PIN-diode table, and the
        // system table by its fixed temperatures
        {"Class1",
         devices::kOlder,
         {},
         Join({{"CV?", "U?"}, middle, advanced, kClassOneSystemPoints, Points("R", 0, 25)})},
        // in maintenance mode the PIN-diode point on show is queried once more
        {"Maintenance", devices::kNewest,
         [](sim::DeviceModel& d) { d.State().OperatingState = 'M'; },
         Join({head, {"TX?"}, middle, advanced, {"CF?"}, tables, {"P00?"}})},
        {"RemoteLockout", devices::kNewest, [](sim::DeviceModel& d) { d.State().CommsMode = 'Z'; },
         Join({head, {"TX?"}, middle, advanced, {"CF?"}, tables})},
        {"ControllerOneToTwo", devices::kController, {}, {"CV?", "U?", "CM?", "CP?"}},
        {"ControllerOneToOne",
         devices::kController,
         [](sim::DeviceModel& d) { d.State().Configuration = '1'; },
         {"CV?", "U?", "CM?"}},
    };
}

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadSequence : public SettingsTest, public ::testing::WithParamInterface<SequenceCase> {};

// What the window shows against what the device holds, after the load.
void ExpectShowsDevice(frmSettings& w, const sim::DeviceModel& d, const Kind& kind) {
    // A reference into the model, so the function has to run while the caller holds the device, as
    // it does inside WithDevice.
    const sim::DeviceState& s = d.State();
    EXPECT_EQ(w.lblFirmwareVersion->text().toStdString(), s.FirmwareLabel);
    EXPECT_EQ(w.txtSSPAAddress->text(), QString::number(s.Address));
    EXPECT_EQ(w.updwnSSPAAddress->Value(), s.Address);
    // A controller has just the address, the configuration and the priority to compare, so its
    // branch returns before the amplifier's thresholds and tables.
    if (kind.type == RedundancyController) {
        EXPECT_EQ(w.optZelm_12->isChecked(), s.Configuration == '2');
        EXPECT_EQ(w.optZelm_11->isChecked(), s.Configuration == '1');
        // isHidden reads the frame's own flag. isVisible would also be false for a frame on a tab
        // page that is not on show. In the one-to-one configuration the priority is neither asked
        // for nor shown.
        EXPECT_EQ(w.fraZelmPriority->isHidden(), s.Configuration == '1');
        if (s.Configuration == '2') {
            EXPECT_EQ(w.optZelmNone->isChecked(), s.Priority == 'N');
            EXPECT_EQ(w.optZelmPathA->isChecked(), s.Priority == 'A');
        }
        return;
    }
    const bool classOne = kind.firmwareClass == 1;
    // A class-one device is not asked CH?, so a fixed text is expected in place of the one held by
    // the model.
    EXPECT_EQ(w.lblHWPlatform->text().toStdString(), classOne ? "Halm/Tiso" : s.PlatformText);
    // A threshold without a value in the model is expected as the letter D, and one with a value
    // as a number with one decimal.
    const auto tenths = [](const std::optional<double>& t) {
        return t ? QString::number(*t, 'f', 1) : QString("D");
    };
    EXPECT_EQ(w.txtRFMin->text(), tenths(s.T1));
    EXPECT_EQ(w.txtRFMax->text(), tenths(s.T2));
    // The value is compared if the frame is shown. Whether it ought to be shown is checked in the
    // test body against the query list, so a frame hidden by mistake fails there.
    if (!w.fraReflectedThreshold->isHidden()) {
        EXPECT_EQ(w.txtReflectedMax->text(), tenths(s.T3));
    }
    if (!w.fraTransceiver->isHidden()) {
        EXPECT_EQ(w.optTxMarvane->isChecked(), s.MakerConverter);
    }
    EXPECT_EQ(w.optAmpShutdownOn->isChecked(), s.AmpShutdown);
    EXPECT_EQ(w.optAlarmLatching->isChecked(), s.AlarmLatching);
    EXPECT_EQ(w.optAuxHigh->isChecked(), s.AuxActiveHigh);
    // Compensation, mode and beeper have no queries of their own; the single S? reply carries them
    // together.
    EXPECT_EQ(w.optTempCompOn->isChecked(), s.TempComp == 'C');
    EXPECT_EQ(w.optModeOnline->isChecked(), s.OperatingState == 'O');
    EXPECT_EQ(w.optModeMaint->isChecked(), s.OperatingState == 'M');
    EXPECT_EQ(w.optBeeperOn->isChecked(), s.Beeper == 'A');
    if (!w.fraFanCtrl->isHidden()) {
        EXPECT_EQ(w.optFanCtrlOn->isChecked(), s.FanThermal);
    }

    // A disabled point is expected as -100 in both fields, whatever level and volts the model
    // still stores for it.
    for (int i = 0; i < settings::kRFLevelPoints; ++i) {
        const sim::RFLevelPoint& p = s.RFLevelTable[size_t(i)];
        const settings::RFLevelPoint& q = w.RFLevelTable[size_t(i)];
        EXPECT_EQ(q.Level, p.Enabled ? p.Level : -100) << "R" << i;
        EXPECT_FLOAT_EQ(q.Volts, p.Enabled ? float(p.Volts) : -100.0f) << "R" << i;
    }
    for (int i = 0; i < settings::kTempCompPoints; ++i) {
        const sim::TempCompPoint& p = s.SystemTempComp[size_t(i)];
        const settings::TempCompPoint& q = w.TempCompTable[size_t(i)];
        // Class-one temperatures follow from the index, so entry 3 is 25 whatever the reply says.
        // On other devices a point without a temperature is held as 0.
        EXPECT_EQ(q.Temp, classOne ? ClassOneTemperature(i) : p.Temp.value_or(0)) << "H" << i;
        EXPECT_FLOAT_EQ(q.Comp, p.Comp ? float(*p.Comp) : -100.0f) << "H" << i;
    }
    if (!classOne) {
        for (int i = 0; i < settings::kRFTempCompPoints; ++i) {
            const sim::TempCompPoint& p = s.RFTempComp[size_t(i)];
            EXPECT_EQ(w.RFTempCompTable[size_t(i)].Temp, p.Temp.value_or(0)) << "RT" << i;
            EXPECT_FLOAT_EQ(w.RFTempCompTable[size_t(i)].Comp, p.Comp ? float(*p.Comp) : -100.0f);
        }
        for (int i = 0; i < settings::kPiNPoints; ++i) {
            EXPECT_EQ(w.PiNTable[size_t(i)].DAC, s.PiNTable[size_t(i)].value_or(-100)) << "P" << i;
            // The level is the entry's own index, so it has to be right even where the DAC value
            // is off.
            EXPECT_EQ(w.PiNTable[size_t(i)].AttenLevel, i);
        }
    }
    // the first point of each table on show
    const sim::RFLevelPoint& r0 = s.RFLevelTable[0];
    EXPECT_EQ(w.lblRFLevel->text(), QString::number(r0.Level));
    EXPECT_EQ(w.txtRFVolts->text(), QString::number(r0.Volts, 'f', 2));
    // The position counts from 1 while the tables count from 0, so entry 0 reads 1 of 26.
    EXPECT_EQ(w.txtRFLevelPoint->text(), "1 of 26");
    EXPECT_EQ(w.txtTempCompPoint->text(), "1 of 8");
    if (!classOne) {
        // Point 0 must have a value in the model of a device used here, because the optional is
        // dereferenced without a test.
        EXPECT_EQ(w.txtPiNDAC->text(), QString::number(*s.PiNTable[0]));
        EXPECT_EQ(w.lblPiNLevel->text(), "0");
        EXPECT_EQ(w.txtPiNLevelPoint->text(), "1 of 41");
        EXPECT_EQ(w.txtRFTCTemp->text(), QString::number(*s.RFTempComp[0].Temp));
        EXPECT_EQ(w.txtRFTempCompPoint->text(), "1 of 3");
    }
}

} // namespace

TEST_P(LoadSequence, AsksExactlyWhatTheDeviceHasAndShowsIt) {
    const SequenceCase& c = GetParam();
    StartDevice(c.identity, c.change);
    const Kind kind = KindOf(c.identity);
    const bool controller = kind.type == RedundancyController;
    // Asked of the model after the case's change has been applied, since it decides whether a
    // notice is expected and whether the address can be edited.
    const bool lockout = sim->WithDevice([](sim::DeviceModel& d) { return d.RemoteLockout(); });
    Open({LoadEnded(), Do("check", [&] {
              // CT? comes first for each kind of device. The lists are compared whole, so a
              // missing, extra or reordered query fails the case.
              EXPECT_EQ(Sent(), Join({{"CT?"}, c.expected}));
              EXPECT_TRUE(frm->IsOpen());
              EXPECT_FALSE(frm->tmrForcePollResume.isActive());
              // Filling the controls must not send their values back: a load asks, and sets
              // nothing on the device.
              EXPECT_TRUE(Settings().empty());
              sim->WithDevice([&](sim::DeviceModel& d) { ExpectShowsDevice(*frm, d, kind); });

              // the frames of this kind of device, and those it does not have
              const auto has = [&](const char* command) {
                  return std::find(c.expected.begin(), c.expected.end(), command) !=
                         c.expected.end();
              };
              EXPECT_EQ(frm->fraZelmConfig->isHidden(), !controller);
              EXPECT_EQ(frm->lblHWPlat->isHidden(), controller);
              EXPECT_EQ(frm->fraThresholds->isHidden(), controller);
              if (!controller) {
                  // The expected queries double as the list of features: a frame must be shown
                  // exactly when the query that fills it belongs to the case.
                  EXPECT_EQ(frm->fraTransceiver->isHidden(), !has("TX?"));
                  EXPECT_EQ(frm->fraReflectedThreshold->isHidden(), !has("T3?"));
                  EXPECT_EQ(frm->fraFanCtrl->isHidden(), !has("CF?"));
                  // The beeper comes with the S? reply that other platforms send too, so its frame
                  // goes by the platform and not by a query.
                  EXPECT_EQ(frm->fraBeeper->isHidden(), kind.platform != 2);
                  EXPECT_EQ(frm->fraRFTCPoints->isHidden(), !has("RT01?"));
                  EXPECT_EQ(frm->fraPINTable->isHidden(), !has("P00?"));
                  EXPECT_EQ(frm->RFLevelTableLoaded, true);
                  EXPECT_EQ(frm->PiNTableLoaded, has("P00?"));
              }
              EXPECT_EQ(widgets::OwnEnabled(frm->fraAddress), !lockout);
              EXPECT_TRUE(widgets::OwnEnabled(frm->lblFirmwareVersion));
          })});
    // The wait and the check both ran. Had the load not ended, the check step and its expectations
    // would have been passed over unnoticed.
    EXPECT_EQ(stepsRun, 2u);
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_FALSE(SettingsWindowOpen);
    // no message but the remote-lockout notice at the opening
    ASSERT_EQ(messages.size(), lockout ? 1u : 0u);
    if (lockout) {
        EXPECT_EQ(messages[0].text, "View settings only, SSPA in RLO mode.");
        EXPECT_EQ(messages[0].title, ProgramTitle);
        EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Information);
    }
}

// GoogleTest takes unique names made of letters, digits and underscores, so the name of a new case
// has to keep to that.
INSTANTIATE_TEST_SUITE_P(Devices, LoadSequence, ::testing::ValuesIn(SequenceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The expectation is a function and not a table of values, because the cases look at different
// controls and some of them browse through the points.
struct RepliesCase {
    const char* name;
    sim::DeviceIdentity identity;
    std::vector<std::pair<std::string, std::string>> replies; // command, reply
    std::function<void(frmSettings&)> check;
};

void PrintTo(const RepliesCase& c, std::ostream* os) {
    *os << c.name;
}

// A pair replaces the answer to one command and leaves the device's other answers alone, so a
// check can also count on values that its case does not list.
std::vector<RepliesCase> RepliesCases() {
    return {
        {"Options",
         devices::kNewest,
         {{"CS?", "CS=OFF"},
          {"CA?", "CA=XYZ"}, // unknown words read as fleeting
          {"CX?", "CX=LOW"},
          {"S?", "S=SUQ"},
          {"TX?", "TX=0"},
          {"CF?", "CF=OFF"},
          {"CH?", "CH=Tesk-2b"},
          {"CV?", "CV=7734M-02 V6.11"}},
         [](frmSettings& w) {
             EXPECT_TRUE(w.optAmpShutdownOff->isChecked());
             EXPECT_TRUE(w.optAlarmFleeting->isChecked());
             EXPECT_TRUE(w.optAuxLow->isChecked());
             // The one reply S=SUQ decides this and the next two choices: standby, compensation
             // off and beeper off.
             EXPECT_TRUE(w.optModeStandby->isChecked());
             EXPECT_TRUE(w.optTempCompOff->isChecked());
             EXPECT_TRUE(w.optBeeperOff->isChecked());
             EXPECT_TRUE(w.optTxOther->isChecked());
             EXPECT_TRUE(w.optFanCtrlOff->isChecked());
             EXPECT_EQ(w.lblHWPlatform->text(), "Tesk-2b");
             EXPECT_EQ(w.lblFirmwareVersion->text(), "7734M-02 V6.11");
         }},
        {"NoKnownLetters",
         devices::kNewest,
         {{"S?", "S=XY"}, {"CS?", "CS=ON"}, {"CA?", "CA=LATCHED"}, {"CX?", "CX=HIGH"}},
         [](frmSettings& w) {
             // Letters that mean nothing leave both groups without a chosen button, so the window
             // does not claim a state that the device did not report.
             for (QWidget* none :
                  {w.optTempCompOn, w.optTempCompOff, w.optTempCompMin, w.optTempCompMax,
                   w.optModeOnline, w.optModeStandby, w.optModeMaint}) {
                 EXPECT_FALSE(static_cast<QAbstractButton*>(none)->isChecked())
                     << none->objectName().toStdString();
             }
             // The beeper has two states and no third way to show it, so without its known letter
             // it reads as off.
             EXPECT_TRUE(w.optBeeperOff->isChecked());
             // An unknown letter is not a failed exchange: the reply came, so the three parts
             // count as loaded and the load goes on.
             EXPECT_TRUE(w.TempCompLoaded && w.ModeLoaded && w.BeeperLoaded);
             EXPECT_TRUE(w.optAmpShutdownOn->isChecked());
             EXPECT_TRUE(w.optAlarmLatching->isChecked());
             EXPECT_TRUE(w.optAuxHigh->isChecked());
         }},
        {"Thresholds",
         devices::kReflected120W,
         {{"T1?", "T1= 12.35"}, {"T2?", "T2=D"}, {"T3?", "T3= 150"}, {"U?", "U=_"}},
         [](frmSettings& w) {
             // The control counts in tenths: 12.35 is 123.5 tenths, which is held as 124 and shown
             // as 12.4.
             EXPECT_EQ(w.updwnRFMin->Value(), 124);
             EXPECT_EQ(w.txtRFMin->text(), "12.4");
             // A threshold that is off is held as -5, and the box shows the letter and not -0.5.
             EXPECT_EQ(w.updwnRFMax->Value(), -5);
             EXPECT_EQ(w.txtRFMax->text(), "D");
             // A reply of 150 would be 1500 tenths, but the control stops at 1000, so the box
             // shows 100.0.
             EXPECT_EQ(w.updwnReflectedMax->Value(), 1000); // held within the range
             EXPECT_EQ(w.txtReflectedMax->text(), "100.0");
             // The address travels as one character whose code is 64 more than the number: _ has
             // code 95, which gives 31.
             EXPECT_EQ(w.updwnSSPAAddress->Value(), 31);
             EXPECT_EQ(w.txtSSPAAddress->text(), "31");
         }},
        // a value equal to the one held is shown all the same
        {"ValuesAlreadyHeld",
         devices::kNewest,
         {{"T1?", "T1=0.00"}, {"T2?", "T2= .04"}, {"U?", "U=@"}},
         [](frmSettings& w) {
             // The control already stands at 0, so a box filled just on a change of value would
             // stay empty here. The .04 of T2 is 0.4 of a tenth and comes to 0 as well.
             EXPECT_EQ(w.txtRFMin->text(), "0.0");
             EXPECT_EQ(w.txtRFMax->text(), "0.0");
             EXPECT_EQ(w.txtSSPAAddress->text(), "0");
             EXPECT_TRUE(widgets::OwnEnabled(w.txtSSPAAddress));
         }},
        {"EmptyAddress",
         devices::kNewest,
         {{"U?", "U="}},
         [](frmSettings& w) {
             // An empty reply is still an answer, so the load runs on, but the address stays
             // disabled and blank while the control keeps its 0.
             EXPECT_FALSE(widgets::OwnEnabled(w.fraAddress));
             EXPECT_FALSE(widgets::OwnEnabled(w.txtSSPAAddress));
             EXPECT_EQ(w.txtSSPAAddress->text(), "");
             EXPECT_EQ(w.updwnSSPAAddress->Value(), 0);
         }},
        {"ImpossibleAddress",
         devices::kNewest,
         {{"U?", "U=~"}},
         [](frmSettings& w) {
             // The character ~ has code 126, which would make address 62. It is treated as no
             // address at all, and not pulled into range as the reflected threshold is.
             EXPECT_FALSE(widgets::OwnEnabled(w.fraAddress));
             EXPECT_EQ(w.txtSSPAAddress->text(), "");
             EXPECT_EQ(w.updwnSSPAAddress->Value(), 0);
         }},
        {"TablePoints",
         devices::kNewest,
         {{"RT01?", "RT01=D"},
          {"RT02?", "RT02=1.5"}, // malformed
          {"H02?", "H02.40=D"},
          {"H03?", "H03.25"}, // malformed
          {"H05?", "H05=X"},  // malformed
          {"R00?", "R00=P12V1.5"},
          {"R03?", "R03=P35"}, // malformed
          {"R05?", "R05=D"},
          {"R06?", "R06=P300V1.0"}, // malformed
          {"R07?", "R07=P35V2.115"},
          {"P04?", "P04=1x"}}, // malformed
         [](frmSettings& w) {
             using settings::kPointOff;
             // A reply of D means that the point was read and is off: the compensation takes the
             // off marker, NotRead stays false, and the temperature missing from the reply becomes
             // 0.
             EXPECT_EQ(w.RFTempCompTable[0].Temp, 0);
             EXPECT_EQ(w.RFTempCompTable[0].Comp, kPointOff);
             EXPECT_FALSE(w.RFTempCompTable[0].NotRead);
             EXPECT_EQ(w.txtRFTCComp->text(), "D");
             EXPECT_EQ(w.txtRFTCTemp->text(), "0");
             // H02.40=D carries a temperature beside the D, so the point is off and its 40 is
             // kept.
             EXPECT_EQ(w.TempCompTable[1].Temp, 40);
             EXPECT_EQ(w.TempCompTable[1].Comp, kPointOff);
             EXPECT_FALSE(w.TempCompTable[1].NotRead);
             EXPECT_EQ(w.RFLevelTable[5].Level, kPointOff);
             EXPECT_EQ(w.RFLevelTable[5].Volts, kPointOff);
             EXPECT_FALSE(w.RFLevelTable[5].NotRead);
             // a reply that cannot be read is neither off nor what the earlier opening left
             EXPECT_TRUE(w.RFTempCompTable[1].NotRead);
             // RT and H commands count from 1 and their tables from 0, so H03 is entry 2 and H05
             // entry 4. R and P commands count from 0, so R03 is entry 3.
             EXPECT_TRUE(w.TempCompTable[2].NotRead);
             EXPECT_TRUE(w.TempCompTable[4].NotRead);
             // R03 lacks its volts part and R06 gives a level of 300; in both cases the point as a
             // whole counts as not read.
             for (int notRead : {3, 6}) {
                 EXPECT_TRUE(w.RFLevelTable[size_t(notRead)].NotRead) << notRead;
             }
             // The digit in front of the x is not taken as a value. The level beside it is still
             // 4, because it comes from the index and not from the reply.
             EXPECT_TRUE(w.PiNTable[4].NotRead);
             EXPECT_EQ(w.PiNTable[4].AttenLevel, 4);
             EXPECT_EQ(w.lblRFLevel->text(), "12");
             EXPECT_EQ(w.txtRFVolts->text(), "1.50");
             // browsing shows each point from the copy, one not read as empty boxes
             w.updwnRFLevel->SetValue(5);
             // An off point shows D in both boxes and not the marker value it is held as.
             EXPECT_EQ(w.lblRFLevel->text(), "D");
             EXPECT_EQ(w.txtRFVolts->text(), "D");
             EXPECT_EQ(w.txtRFLevelPoint->text(), "6 of 26");
             w.updwnRFLevel->SetValue(6);
             EXPECT_EQ(w.lblRFLevel->text(), "");
             EXPECT_EQ(w.txtRFVolts->text(), "");
             EXPECT_EQ(w.txtRFLevelPoint->text(), "7 of 26");
             w.updwnRFLevel->SetValue(7);
             EXPECT_EQ(w.lblRFLevel->text(), "35");
             // The reply's 2.115 has one decimal more than the box shows, so it appears rounded as
             // 2.12.
             EXPECT_EQ(w.txtRFVolts->text(), "2.12");
             w.updwnTempComp->SetValue(1);
             EXPECT_EQ(w.txtTCComp->text(), "D");
             EXPECT_EQ(w.txtTCTemp->text(), "40");
             EXPECT_EQ(w.txtTempCompPoint->text(), "2 of 8");
             // The reply H05=X gave no usable temperature either, so this device's box for it is
             // empty too.
             w.updwnTempComp->SetValue(4);
             EXPECT_EQ(w.txtTCComp->text(), "");
             EXPECT_EQ(w.txtTCTemp->text(), "");
             EXPECT_EQ(w.txtTempCompPoint->text(), "5 of 8");
             w.updwnTempComp->SetValue(7);
             EXPECT_EQ(w.txtTempCompPoint->text(), "8 of 8");
             // The DAC box is empty for the point not read, while the level label can still show
             // 4.
             w.updwnPiNLevel->SetValue(4);
             EXPECT_EQ(w.txtPiNDAC->text(), "");
             EXPECT_EQ(w.lblPiNLevel->text(), "4");
             EXPECT_EQ(w.txtPiNLevelPoint->text(), "5 of 41");
             w.updwnRFTempComp->SetValue(1);
             EXPECT_EQ(w.txtRFTCComp->text(), "");
             EXPECT_EQ(w.txtRFTCTemp->text(), "");
             EXPECT_EQ(w.txtRFTempCompPoint->text(), "2 of 3");
             // RT03 is not overridden, so the device's own values appear: a malformed point does
             // not spoil the one read after it.
             w.updwnRFTempComp->SetValue(2);
             EXPECT_EQ(w.txtRFTCComp->text(), "-0.8");
             EXPECT_EQ(w.txtRFTCTemp->text(), "70");
             EXPECT_EQ(w.txtRFTempCompPoint->text(), "3 of 3");
         }},
        {"OlderSystemPoints",
         devices::kOlder,
         {{"H+000?", "H+000=-0.4"}, {"H+025?", "H+025"}, {"H-025?", "H-025=D"}},
         [](frmSettings& w) {
             // Entry 2 is the third of the fixed temperatures, -50, -25 and 0, and so belongs to
             // H+000?.
             EXPECT_EQ(w.TempCompTable[2].Temp, 0);
             EXPECT_FLOAT_EQ(w.TempCompTable[2].Comp, -0.4f);
             EXPECT_EQ(w.TempCompTable[3].Temp, 25);
             // The reply H+025 has no value after it, so the compensation is not read, yet the
             // entry keeps its 25.
             EXPECT_TRUE(w.TempCompTable[3].NotRead);
             EXPECT_FALSE(w.TempCompTable[2].NotRead);
             EXPECT_EQ(w.TempCompTable[1].Temp, -25);
             EXPECT_EQ(w.TempCompTable[1].Comp, settings::kPointOff);
             // The first point on show is the one for -50, which the case leaves alone, so these
             // are the device's own values.
             EXPECT_EQ(w.txtTCComp->text(), "1.2");
             EXPECT_EQ(w.txtTCTemp->text(), "-50");
             // its temperature is fixed, so known
             w.updwnTempComp->SetValue(3);
             EXPECT_EQ(w.txtTCComp->text(), "");
             EXPECT_EQ(w.txtTCTemp->text(), "25");
             EXPECT_EQ(w.lblHWPlatform->text(), "Halm/Tiso");
         }},
        {"ControllerWithoutAKnownConfiguration",
         devices::kController,
         {{"CM?", "CM=7"}},
         [](frmSettings& w) {
             // An unknown configuration chooses neither button but leaves them enabled, so the
             // operator can still set one. The priority stays hidden and disabled, as it has no
             // meaning without the one-to-two setting.
             EXPECT_FALSE(w.optZelm_11->isChecked());
             EXPECT_FALSE(w.optZelm_12->isChecked());
             EXPECT_TRUE(widgets::OwnEnabled(w.optZelm_11));
             EXPECT_TRUE(w.fraZelmPriority->isHidden());
             EXPECT_FALSE(widgets::OwnEnabled(w.fraZelmPriority));
         }},
        {"ControllerPriority",
         devices::kController,
         {{"CP?", "CP=B"}},
         [](frmSettings& w) {
             // The case does not override CM?, and the device's own one-to-two configuration is
             // what brings up the priority frame and its CP? query.
             EXPECT_TRUE(w.optZelm_12->isChecked());
             EXPECT_TRUE(w.optZelmPathB->isChecked());
             // A braced list in a range-for needs a single element type, so the frame and the
             // buttons are cast to QWidget.
             for (QWidget* c :
                  {static_cast<QWidget*>(w.fraZelmPriority), static_cast<QWidget*>(w.optZelmNone),
                   static_cast<QWidget*>(w.optZelmPathA), static_cast<QWidget*>(w.optZelmPathB)}) {
                 EXPECT_TRUE(widgets::OwnEnabled(c)) << c->objectName().toStdString();
             }
         }},
    };
}

class Replies : public SettingsTest, public ::testing::WithParamInterface<RepliesCase> {};

} // namespace

TEST_P(Replies, AreShownAsTheDeviceMeansThem) {
    const RepliesCase& c = GetParam();
    StartDevice(c.identity);
    // The replies are put in place before Open, so the first exchange of the load already meets
    // them.
    for (const auto& [command, reply] : c.replies) {
        Override(command, reply);
    }
    // what an earlier opening or another device left in the tables
    for (auto& point : frm->RFLevelTable) {
        // No case here expects 9.5 or 99, so an entry that the load fails to write shows up in the
        // checks. The assignment replaces the whole entry, its NotRead flag included.
        point = {9.5f, 99};
    }
    for (auto& point : frm->PiNTable) {
        point = {99, 99};
    }
    for (auto& point : frm->RFTempCompTable) {
        point = {9.5f, 99};
    }
    for (auto& point : frm->TempCompTable) {
        point = {9.5f, 99};
    }
    // The checks run as a step because they move the controls and read the boxes of a window that
    // is still open.
    Open({LoadEnded(), Do("check", [&] { c.check(*frm); })});
    EXPECT_EQ(stepsRun, 2u);
    // A malformed or unknown reply raises no message: the point is marked as not read and the
    // operator sees empty boxes.
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Replies, ::testing::ValuesIn(RepliesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

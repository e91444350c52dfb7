// Every text of the main window readable: no caption or reading wider than its control, at the
// start size, at the design's client area and maximised, for every kind of device, in DejaVu Sans
// (Debian's default and the widest face) and in the design face when it is installed; and the
// path states drawn in their colours while automatic mode disables the path frames.

#include "ConsoleFixture.h"

#include "tests/support/Pixels.h"
#include "tests/support/TextFit.h"
#include "widgets/DesignFace.h"
#include "widgets/Frame.h"
#include "widgets/TextFit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QTest>

namespace {

enum class Face { DejaVuSans, Design };

std::string FaceName(Face face) {
    return face == Face::Design ? "DesignFace" : "DejaVuSans";
}

// The window's fonts come from the application font when it is built.
class FaceTest : public ConsoleTest {
protected:
    void UseFace(Face face) {
        if (face == Face::Design) {
            if (!QFontDatabase::hasFamily("Liberation Sans")) {
                GTEST_SKIP() << "Liberation Sans is not installed (scripts/deps installs it)";
            }
            QApplication::setFont(widgets::DesignFont(QApplication::font()));
        }
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        QApplication::setFont(applicationFont_);
    }

private:
    QFont applicationFont_ = QApplication::font();
};

// The sizes the window takes: its start size, the design's client area of 9510 x 6960 twips,
// maximised on this screen, and the client areas it has maximised on larger screens.
struct Size {
    const char* name;
    QSize client; // empty: maximised
};
const Size kSizes[] = {
    {"640 x 480", {}},
    {"9510 x 6960 twips", {634, 464}},
    {"maximised", {}},
    {"1024 x 768 screen", {1024, 740}},
    {"1920 x 1080 screen", {1920, 1030}},
    {"2560 x 1440 screen", {2560, 1390}},
};

// Gives the window one of the sizes above; the first is the start size, as loaded.
void TakeSize(frmMain& window, const Size& size) {
    if (std::string(size.name) == "maximised") {
        window.showMaximized();
    } else if (!size.client.isEmpty()) {
        window.showNormal();
        window.resize(size.client + QSize(0, window.menuBar()->height()));
    }
    QTest::qWait(20);
}

struct Device {
    const char* name;
    sim::DeviceIdentity identity;
    std::function<void(sim::DeviceModel&)> widest; // the device showing its widest texts
    std::function<bool(const frmMain&)> shown;     // every reading has come
};

sim::DeviceIdentity SSPA(const char* type) {
    sim::DeviceIdentity identity;
    identity.TypeText = type;
    return identity;
}

void WidestSSPA(sim::DeviceModel& device) {
    device.State().RFLevel = -99.9;
    device.State().Temp1 = 100.5;
    device.State().Temp2 = -40.5;
    device.State().RFUserSetting = 'X';
    device.State().MuteCause = 'B'; // "RF Mute (Amp Module Fail)"
    device.State().OperatingState = 'M';
    device.RaiseAlarm('C');
}

bool SSPAShown(const frmMain& frm) {
    return frm.lblRFLevel->text() == "-99.9 dBm" && frm.lblTempMod1->text().startsWith("100.5") &&
           frm.lblSSPAMute->text() == "RF Mute (Amp Module Fail)" &&
           frm.lblAlarm->text() == "ALARM";
}

void WidestController(sim::DeviceModel& device, char configuration) {
    device.State().Configuration = configuration;
    device.State().Priority = 'A';
    device.State().PathA = '?';
    device.State().Online = {true, false, false};
    device.RaiseAlarm('A');
}

bool ControllerShown(const frmMain& frm) {
    return frm.lblZelmSSPA2State->text() == "STBY/ALARM" &&
           frm.lblZelmPathAState->text() == "UNKNOWN" && frm.lblAlarm->text() == "ALARM";
}

const Device kDevices[] = {
    {"UnknownSSPA", SSPA("Mystery amplifier"), WidestSSPA, SSPAShown},
    {"CBand60W", SSPA("60W C-BAND"), WidestSSPA, SSPAShown},
    {"CBand120W", SSPA("120W C-BAND"), WidestSSPA, SSPAShown},
    {"CBand240W", SSPA("240W C-BAND"), WidestSSPA, SSPAShown},
    {"KBand40W", SSPA("40W K-BAND"), WidestSSPA, SSPAShown},
    {"KBand80W", SSPA("80W K-BAND"), WidestSSPA, SSPAShown},
    {"ControllerOneToOne", sim::DeviceIdentity::Controller(),
     [](sim::DeviceModel& d) { WidestController(d, '1'); },
     [](const frmMain& frm) { return ControllerShown(frm) && frm.fraZelmPathBSelect->isHidden(); }},
    {"ControllerOneToTwo", sim::DeviceIdentity::Controller(),
     [](sim::DeviceModel& d) { WidestController(d, '2'); },
     [](const frmMain& frm) {
         return ControllerShown(frm) && frm.fraZelmPathASelect->title().contains("[Priority]");
     }},
};

class EveryTextTest : public FaceTest,
                      public ::testing::WithParamInterface<std::tuple<Face, int>> {};

TEST_P(EveryTextTest, NoneIsWiderThanItsControlAtAnySize) {
    const auto [face, index] = GetParam();
    UseFace(face);
    if (IsSkipped()) {
        return;
    }
    const Device& device = kDevices[index];
    StartDevice(device.identity);
    sim->WithDevice(device.widest);
    Load();
    EXPECT_EQ(QFontInfo(frm->lblRFLevel->font()).family(),
              face == Face::Design ? "Liberation Sans" : "DejaVu Sans");
    std::vector<Step> steps = {WaitFor("every reading shown", [&] { return device.shown(*frm); })};
    for (const Size& size : kSizes) {
        steps.push_back(Do(size.name, [&] {
            SCOPED_TRACE(size.name);
            TakeSize(*frm, size);
            if (!size.client.isEmpty()) {
                EXPECT_EQ(frm->centralWidget()->size(), size.client);
            }
            EXPECT_EQ(test::ClippedTexts(*frm), QStringList());
            // the alarm summary flashes bold
            QFont bold = frm->lblAlarm->font();
            bold.setBold(true);
            EXPECT_TRUE(widgets::TextFits(frm->lblAlarm, bold, "ALARM"));
        }));
    }
    Run(steps);
    EXPECT_EQ(stepsRun, steps.size());
    EXPECT_GT(frm->centralWidget()->width(), 640); // the sizes were taken
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, EveryTextTest,
                         ::testing::Combine(::testing::Values(Face::DejaVuSans, Face::Design),
                                            ::testing::Range(0, int(std::size(kDevices)))),
                         [](const ::testing::TestParamInfo<std::tuple<Face, int>>& info) {
                             return FaceName(std::get<0>(info.param)) + "_" +
                                    kDevices[std::get<1>(info.param)].name;
                         });

class ReadoutTextTest : public FaceTest, public ::testing::WithParamInterface<Face> {};

// The readings each readout can show fit it at every size, not only the texts shown now.
TEST_P(ReadoutTextTest, EveryReadingFitsAtEverySize) {
    UseFace(GetParam());
    if (IsSkipped()) {
        return;
    }
    Load();
    struct Reading {
        QWidget* control;
        const char* text;
        bool bold;
    };
    const Reading readings[] = {
        {frm->lblRFLevel, "-99.9 dBm", false},
        {frm->lblRFLevel, "100.0 dBm", false},
        {frm->lblRFLevel, ".0 dBm", false},
        {frm->txtGainAdjust, "-20.0", false},
        {frm->txtGainAdjust, "-12.5", false},
        {frm->lblTempMod1, "38.5\u00B0C", false},
        {frm->lblTempMod2, "38.5\u00B0C", false},
        {frm->lblTempMod1, "-40.5\u00B0C", false},
        {frm->lblTempMod2, "100.5\u00B0C", false},
        {frm->lblAlarm, "ALARM", true},
        {frm->lblSSPAMute, "RF Mute (Amp Module Fail)", false},
        {frm->lblSSPAMute, "RF Mute (Direct I/O)", false},
        {frm->txtConnectAddress, "31", false},
        {frm->cmdConnect, "Disconnect", false},
        {frm->lblZelmSSPA3State, "STBY/ALARM", false},
        {frm->lblZelmPathAState, "UNKNOWN", false},
        {frm->lblZelmPathBState, "UNKNOWN", false},
        {frm->fraZelmPathASelect, "Path A SSPA Selection [Priority]", false},
        {frm->fraZelmPathBSelect, "Path B SSPA Selection [Priority]", false},
    };
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        TakeSize(*frm, size);
        for (const Reading& r : readings) {
            QFont font = r.control->font();
            font.setBold(r.bold);
            EXPECT_TRUE(widgets::TextFits(r.control, font, r.text))
                << test::ControlName(r.control).toStdString() << " \"" << r.text << "\" at "
                << font.pointSizeF() << " points in "
                << widgets::TextRoom(r.control, font).value_or(-1) << " px";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, ReadoutTextTest, ::testing::Values(Face::DejaVuSans, Face::Design),
                         [](const ::testing::TestParamInfo<Face>& info) {
                             return FaceName(info.param);
                         });

} // namespace

// Automatic mode disables the path frames, not the labels that say which SSPA serves each path:
// they are read as usual. Under remote lockout the labels themselves are disabled and grey.
TEST_F(ConsoleTest, PathStatesStayReadableInAutomaticMode) {
    StartDevice(sim::DeviceIdentity::Controller());
    Load();
    const QColor greyed = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    int automatic = -1;
    int lockout = -1;
    int manual = -1;
    Run({WaitFor("automatic mode",
                 [&] {
                     return SSPA_Public::ControllerAuto &&
                            frm->lblZelmPathAState->text() == "SSPA1" &&
                            frm->lblZelmPathBState->text() == "SSPA3";
                 }),
         Do("look",
            [&] {
                EXPECT_FALSE(frm->fraZelmPathASelect->isEnabled());
                automatic = test::DarkestPixel(frm->lblZelmPathAState).lightness();
                EXPECT_EQ(test::DarkestPixel(frm->lblZelmPathBState).lightness(), automatic);
                sim->WithDevice([](sim::DeviceModel& d) { d.SetStatusLetter('Z'); });
            }),
         WaitFor("remote lockout", [&] { return SSPA_Public::RemoteLockout; }),
         Do("look again",
            [&] {
                lockout = test::DarkestPixel(frm->lblZelmPathAState).lightness();
                sim->WithDevice([](sim::DeviceModel& d) {
                    d.State().CommsMode = 0;
                    d.State().ControllerMode = 'M';
                });
            }),
         WaitFor("manual mode", [&] { return !SSPA_Public::ControllerAuto; }), Do("and again", [&] {
             EXPECT_TRUE(frm->fraZelmPathASelect->isEnabled());
             manual = test::DarkestPixel(frm->lblZelmPathAState).lightness();
         })});
    EXPECT_EQ(automatic, manual); // as in a frame that is enabled
    EXPECT_LT(automatic, 60);     // the text colour, nearly black
    EXPECT_NEAR(lockout, greyed.lightness(), 20);
}

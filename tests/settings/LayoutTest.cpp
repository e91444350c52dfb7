// The window's proportional layout, checked against its tables worked out here in whole twips
// (ties to even) at 96 DPI, 15 twips a pixel, and every text readable.

#include "SettingsFixture.h"

#include "tests/support/FakeFrames.h"
#include "tests/support/TextFit.h"
#include "tests/support/Twips.h"
#include "widgets/DesignFace.h"
#include "widgets/TextFit.h"
#include "widgets/WindowPlacement.h"

#include <QFontDatabase>
#include <QTest>

using namespace settingstest;
using namespace test;

namespace {

// A spin button keeps its width and gets a height.
QRect Spin(int left, int top, int height) {
    // The width is a fixed 16 pixels, not scaled like the rest, and the height is converted from
    // twips on its own rather than taken as the distance between two rounded edges.
    return QRect(Px(left), Px(top), 16, Px(height));
}
// Exact in whole numbers, so no rounding enters before the proportions are taken: 640 pixels are
// 9600 twips.
int Tw(int pixels) {
    return pixels * 15;
}

// Reads the sizes the window and its frames have now and derives the expected rectangles from
// them, so the same check serves after any resize. It goes down level by level: window, page,
// frame, then the controls in a frame, each on the measures of what it is laid out by.
void CheckLayout(frmSettings& w) {
    // T takes thousandths of a measure. At 640 pixels SW is 9600, so the tab strip's left edge is
    // 20 thousandths, 192 twips or 12.8 pixels, which lands on pixel 13.
    const int SW = Tw(w.width());
    const int SH = Tw(w.height());
    EXPECT_EQ(w.tabSettings->geometry(), Rect(T(20, SW), T(65, SH), T(800, SW), T(910, SH)));
    EXPECT_EQ(w.cmdUnlock->geometry(), Rect(T(880, SW), T(810, SH), T(100, SW), T(70, SH)));
    EXPECT_EQ(w.cmdExit->geometry(), Rect(T(880, SW), T(900, SH), T(100, SW), T(70, SH)));
    EXPECT_EQ(w.lblHWPlat->geometry(), Rect(T(340, SW), T(30, SH), T(150, SW), T(40, SH)));
    EXPECT_EQ(w.lblHWPlatform->geometry(), Rect(T(500, SW), T(30, SH), T(140, SW), T(40, SH)));
    EXPECT_EQ(w.lblFWVer->geometry(), Rect(T(680, SW), T(30, SH), T(150, SW), T(40, SH)));
    EXPECT_EQ(w.lblFirmwareVersion->geometry(), Rect(T(840, SW), T(30, SH), T(140, SW), T(40, SH)));

    // The pages share one rectangle inside the strip, below its tabs as they were at 14 points:
    // the strip's fitted font makes the tabs lower, the pages stay.
    const QRect page = w.fraStandard->geometry();
    EXPECT_EQ(w.fraAdvanced->geometry(), page);
    EXPECT_EQ(w.fraFactory->geometry(), page);
    EXPECT_TRUE(w.tabSettings->geometry().contains(page));
    EXPECT_GT(page.top(), w.tabSettings->ClientArea().top());
    EXPECT_EQ(page.bottom(), w.tabSettings->ClientArea().bottom());

    // From here the measures are the page's, not the window's. All three pages have the same
    // rectangle, so the Standard page's size serves for the frames of the other two as well.
    const int W = Tw(page.width());
    const int H = Tw(page.height());
    // Two columns of equal width: 30 to 480 and 520 to 970 thousandths, leaving 30 at either side
    // and 40 between them.
    const int a = T(30, W), c = T(520, W), fw = T(450, W);
    EXPECT_EQ(w.fraTransceiver->geometry(), Rect(a, T(20, H), fw, T(145, H)));
    EXPECT_EQ(w.fraThresholds->geometry(), Rect(a, T(205, H), fw, T(350, H)));
    EXPECT_EQ(w.fraReflectedThreshold->geometry(), Rect(a, T(590, H), fw, T(180, H)));
    EXPECT_EQ(w.fraAddress->geometry(), Rect(a, T(800, H), fw, T(180, H)));
    // This frame's span, 50 to 230, overlaps that of the transceiver frame, 20 to 165, in the same
    // column. The check reads geometry alone, so it holds whichever of them is on view.
    EXPECT_EQ(w.fraZelmConfig->geometry(), Rect(a, T(50, H), fw, T(180, H)));
    EXPECT_EQ(w.fraZelmPriority->geometry(), Rect(a, T(250, H), fw, T(180, H)));
    EXPECT_EQ(w.fraBeeper->geometry(), Rect(c, T(20, H), fw, T(145, H)));
    EXPECT_EQ(w.fraTempComp->geometry(), Rect(a, T(205, H), fw, T(200, H)));
    EXPECT_EQ(w.fraAuxSense->geometry(), Rect(a, T(630, H), fw, T(145, H)));
    EXPECT_EQ(w.fraTCPoints->geometry(), Rect(c, T(20, H), fw, T(390, H)));
    EXPECT_EQ(w.fraRFTCPoints->geometry(), Rect(c, T(430, H), fw, T(390, H)));
    EXPECT_EQ(w.fraFanCtrl->geometry(), Rect(c, T(840, H), fw, T(145, H)));

    // Option rows on the auxiliary-sense frame's measures, one row height for them all.
    const int Wa = Tw(w.fraAuxSense->width());
    const int Ha = Tw(w.fraAuxSense->height());
    // Taken once from this frame and reused below for rows in frames of other heights. With a
    // frame 60 pixels high, Ha is 900 and 275 thousandths of it is 247.5, which goes to the even
    // 248 twips.
    const int r = T(275, Ha);
    EXPECT_EQ(w.optTxMarvane->geometry(), Rect(T(280, Wa), T(400, Ha), T(330, Wa), r));
    EXPECT_EQ(w.optAlarmFleeting->geometry(), Rect(T(640, Wa), T(400, Ha), T(330, Wa), r));
    EXPECT_EQ(w.lblAuxSense->geometry(), Rect(T(50, Wa), T(400, Ha), T(200, Wa), r));
    // the taller frame's first row sits as high as in the others
    EXPECT_EQ(w.optTempCompOff->geometry(), Rect(T(640, Wa), T(400, Ha), T(330, Wa), r));
    // Only the second row's top is measured on the taller frame; its left edge, width and height
    // still come from the auxiliary-sense frame.
    const int Hc = Tw(w.fraTempComp->height());
    EXPECT_EQ(w.optTempCompMin->geometry(), Rect(T(280, Wa), T(675, Hc), T(330, Wa), r));
    // The mode frame's measures are used for the fan-control option too, which has none of its own
    // here.
    const int Wm = Tw(w.fraMode->width());
    const int Hm = Tw(w.fraMode->height());
    EXPECT_EQ(w.optModeMaint->geometry(), Rect(T(50, Wm), T(400, Hm), T(300, Wm), r));
    EXPECT_EQ(w.optModeOnline->geometry(), Rect(T(670, Wm), T(400, Hm), T(300, Wm), r));
    EXPECT_EQ(w.optFanCtrlOn->geometry(), Rect(T(360, Wm), T(400, Hm), T(300, Wm), r));

    // Entries on the thresholds frame's measures.
    const int Wt = Tw(w.fraThresholds->width());
    // Box heights all come from the thresholds frame, while the tops in the address and
    // reflected-threshold frames come from those frames' own heights. Mixing the two up would give
    // boxes of unequal height.
    const int Ht = Tw(w.fraThresholds->height());
    const int Hd = Tw(w.fraAddress->height());
    const int Hr = Tw(w.fraReflectedThreshold->height());
    EXPECT_EQ(w.lblRFMax->geometry(), Rect(T(160, Wt), T(660, Ht), T(360, Wt), r));
    EXPECT_EQ(w.txtRFMin->geometry(), Rect(T(550, Wt), T(240, Ht), T(310, Wt), T(220, Ht)));
    // The spin button starts where its box ends: 550 + 310 = 860 thousandths.
    EXPECT_EQ(w.updwnRFMin->geometry(), Spin(T(860, Wt), T(240, Ht), T(220, Ht)));
    EXPECT_EQ(w.txtSSPAAddress->geometry(), Rect(T(550, Wt), T(340, Hd), T(310, Wt), T(220, Ht)));
    EXPECT_EQ(w.updwnSSPAAddress->geometry(), Spin(T(860, Wt), T(340, Hd), T(220, Ht)));
    EXPECT_EQ(w.lblReflectedMax->geometry(), Rect(T(160, Wt), T(440, Hr), T(360, Wt), r));

    // The table grid on the RF level table's measures.
    const int Wf = Tw(w.fraRFTable->width());
    // The grid rows start at 210, 460 and 710 thousandths, 250 apart. Controls of the other tables
    // are checked on this one frame's measures as well.
    const int Hf = Tw(w.fraRFTable->height());
    EXPECT_EQ(w.lblRFLev->geometry(), Rect(T(20, Wf), T(250, Hf), T(630, Wf), r));
    EXPECT_EQ(w.lblPiNLevel->geometry(), Rect(T(670, Wf), T(210, Hf), T(300, Wf), T(150, Hf)));
    EXPECT_EQ(w.txtTCTemp->geometry(), Rect(T(670, Wf), T(460, Hf), T(300, Wf), T(150, Hf)));
    EXPECT_EQ(w.txtRFTempCompPoint->geometry(),
              Rect(T(670, Wf), T(710, Hf), T(300, Wf), T(150, Hf)));
    EXPECT_EQ(w.updwnRFTempComp->geometry(), Spin(T(585, Wf), T(690, Hf), T(190, Hf)));
    EXPECT_EQ(w.lblScrollPiNLevel->geometry(), Rect(T(20, Wf), T(750, Hf), T(545, Wf), r));

    // These options take their height from their own frame, not the shared row height r.
    const int Wp = Tw(w.fraZelmPriority->width());
    const int Hp = Tw(w.fraZelmPriority->height());
    EXPECT_EQ(w.optZelmNone->geometry(), Rect(T(40, Wp), T(400, Hp), T(280, Wp), T(275, Hp)));
    EXPECT_EQ(w.optZelm_12->geometry(), Rect(T(680, Wp), T(400, Hp), T(280, Wp), T(275, Hp)));
}

// The size every control but the pages and the four entry boxes takes: each control at it, or
// held down to where its text fits.
void CheckFonts(frmSettings& w, double entryPoints) {
    // A sample of different kinds of control. The common size is not known in advance, so the
    // largest font found among them is taken for it.
    const std::vector<QWidget*> fitted = {
        w.cmdExit,      w.lblFWVer,         w.lblFirmwareVersion, w.fraThresholds, w.fraMode,
        w.optModeMaint, w.optZelmPathA,     w.lblAuxSense,        w.lblTCComp,     w.lblPiNLevel,
        w.txtRFVolts,   w.txtTempCompPoint, w.tabSettings,        w.fraRFTCPoints, w.lblRFMin};
    double size = 0;
    for (QWidget* c : fitted) {
        size = std::max(size, c->font().pointSizeF());
    }
    for (QWidget* c : fitted) {
        const double points = c->font().pointSizeF();
        // A control may be smaller only if its own widest text forces it: with a common size of 9
        // points, one at 8.5 must no longer fit at 8.75.
        if (points < size) {
            QFont larger = c->font();
            larger.setPointSizeF(points + 0.25);
            EXPECT_FALSE(widgets::TextFits(c, larger, widgets::WidestText(c)))
                << c->objectName().toStdString();
        }
    }
    // The pages themselves stay at exactly 6 points, so the fitted size has to come out above
    // that.
    EXPECT_GT(size, 6.0);
    for (QWidget* page : {w.fraStandard, w.fraAdvanced, w.fraFactory}) {
        EXPECT_EQ(page->font().pointSizeF(), 6.0);
    }
    // the threshold and address boxes read like the main window's RF level
    for (QWidget* box : {w.txtRFMin, w.txtRFMax, w.txtReflectedMax, w.txtSSPAAddress}) {
        const double points = box->font().pointSizeF();
        // The main window's size is a ceiling, not a fixed value: a box may fall below it, but
        // then by less than a further quarter point would allow.
        EXPECT_LE(points, entryPoints) << box->objectName().toStdString();
        if (points < entryPoints) {
            QFont larger = box->font();
            larger.setPointSizeF(points + 0.25);
            EXPECT_FALSE(widgets::TextFits(box, larger, widgets::WidestText(box)));
        }
    }
    // the fitted size keeps the firmware sample within 0.8 of its label's width
    QFont sample = w.lblFirmwareVersion->font();
    // Measured for the window as paint device, so the advance is in its pixels; the factor 15
    // turns it into twips to match the label's width. The sample text is fixed and does not follow
    // the connected device's version.
    const QFontMetricsF metrics(sample, &w);
    EXPECT_LT(metrics.horizontalAdvance("7734M-02 V6.0") * 15,
              0.8 * Tw(w.lblFirmwareVersion->width()));
}

} // namespace

TEST_F(SettingsTest, LayoutFollowsItsTablesAndEveryTextIsReadable) {
    StartDevice(devices::kNewest, [](sim::DeviceModel& d) {
        d.State().T1 = 99.5;
        d.State().RFLevelTable[0] = {255, 12.25, true};
    });
    Open({LoadEnded(), Do("layout", [&] {
              {
                  SCOPED_TRACE("640 x 480");
                  ASSERT_EQ(frm->size(), QSize(640, 480));
                  CheckLayout(*frm);
                  CheckFonts(*frm, readout->font().pointSizeF());
              }
              for (int tab : {1, 2, 3}) {
                  frm->tabSettings->Bar()->setCurrentIndex(tab - 1);
                  EXPECT_EQ(test::ClippedTexts(*frm), QStringList()) << tab;
              }
              // A later pass puts the Standard page back in front with its tab and hides the lock
              // button. A client width of 9495 twips puts
              // the hardware platform's value at 0.5 x 9495 = 4747.5, to the even 4748.
              frm->setFixedSize(633, 480);
              QCoreApplication::processEvents();
              EXPECT_EQ(frm->lblHWPlatform->x(), 317);    // 4748 twips
              EXPECT_EQ(frm->lblHWPlatform->width(), 88); // to 4748 + 1329 twips
              EXPECT_EQ(frm->tabSettings->SelectedIndex(), 1);
              EXPECT_TRUE(widgets::OwnEnabled(frm->fraStandard));
              EXPECT_FALSE(widgets::OwnEnabled(frm->fraFactory));
              EXPECT_FALSE(frm->cmdUnlock->isVisible());
              {
                  SCOPED_TRACE("633 x 480");
                  CheckLayout(*frm);
              }
              frm->setFixedSize(1024, 768);
              QCoreApplication::processEvents();
              {
                  SCOPED_TRACE("1024 x 768");
                  CheckLayout(*frm);
                  CheckFonts(*frm, readout->font().pointSizeF());
                  EXPECT_EQ(test::ClippedTexts(*frm), QStringList());
              }
          })});
    EXPECT_EQ(stepsRun, 2u);
}

// Under a window manager the window takes the main window's outer rectangle: 640 x 480 at
// (120, 80) in a frame of 4, 24, 4 and 4 pixels is 648 x 508 at (116, 56). Until its own frame is
// known its client area takes the whole rectangle; a frame of 3, 22, 3 and 3 pixels then leaves
// 642 x 483 at (119, 78), on which the window lays itself out.
TEST_F(SettingsTest, UnderAWindowManagerTakesTheMainWindowsOuterRectangle) {
    test::FakeFrames frames;
    StartDevice(devices::kNewest);
    owner->show();
    frames.Frame(*owner, QMargins(4, 24, 4, 4));
    ASSERT_EQ(widgets::OuterRect(*owner), QRect(116, 56, 648, 508));
    Open({Do("framed",
             [&] {
                 EXPECT_EQ(frm->geometry(), QRect(116, 56, 648, 508));
                 frames.Frame(*frm, QMargins(3, 22, 3, 3));
                 EXPECT_EQ(frm->geometry(), QRect(119, 78, 642, 483));
                 EXPECT_EQ(frm->minimumSize(), frm->maximumSize());
             }),
          LoadEnded(), Do("layout", [&] {
              EXPECT_EQ(frm->geometry(), QRect(119, 78, 642, 483));
              CheckLayout(*frm);
              EXPECT_EQ(frm->tabSettings->SelectedIndex(), 1);
          })});
    EXPECT_EQ(stepsRun, 3u);
}

TEST_F(SettingsTest, WithoutTheMainWindowsReadoutTheBoxesTakeTheFittedSize) {
    StartDevice(devices::kController);
    frm.reset();
    owner = std::make_unique<QWidget>();
    owner->setGeometry(0, 0, 800, 600);
    frm = std::make_unique<frmSettings>(owner.get());
    Open({Do("layout", [&] {
        EXPECT_EQ(frm->size(), QSize(800, 600));
        EXPECT_EQ(frm->txtSSPAAddress->font().pointSizeF(), frm->cmdExit->font().pointSizeF());
        EXPECT_EQ(test::ClippedTexts(*frm), QStringList());
    })});
    EXPECT_EQ(stepsRun, 1u);
}

TEST_F(SettingsTest, NoSizeBreaksTheLayout) {
    StartDevice(devices::kController);
    Open({Do("sizes", [&] {
        for (const QSize size : {QSize(1, 1), QSize(40, 30), QSize(160, 120), QSize(3000, 2200)}) {
            frm->setFixedSize(size);
            QCoreApplication::processEvents();
            for (QWidget* c : frm->findChildren<QWidget*>()) {
                EXPECT_GE(c->width(), 0);
                EXPECT_GE(c->height(), 0);
            }
        }
        frm->setFixedSize(640, 480);
        QCoreApplication::processEvents();
        CheckLayout(*frm);
    })});
    EXPECT_EQ(stepsRun, 1u);
}

namespace {

struct TextsCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    sim::DeviceIdentity identity;
    bool designFace; // the program's face, else the widest of a stock Debian
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextsCase; otherwise failures print the struct's raw bytes.
void PrintTo(const TextsCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryText : public SettingsTest, public ::testing::WithParamInterface<TextsCase> {
protected:
    // Runs after a skipped or failed body too, so a case that set the design face does not pass it
    // on to the tests that follow.
    void TearDown() override {
        SettingsTest::TearDown();
        QApplication::setFont(applicationFont_);
    }

private:
    // Initialised when the fixture is constructed, before the test body can change the
    // application's font.
    QFont applicationFont_ = QApplication::font();
};

} // namespace

// Every text readable on every page, for each kind of device, at the main window's start size
// and maximised on a small and a large screen, with the widest values the device can show.
TEST_P(EveryText, FitsItsControlAtEverySize) {
    if (GetParam().designFace) {
        // Skips rather than fails, since Qt would substitute another family and the fit would be
        // measured in the wrong face.
        if (!QFontDatabase::hasFamily("Liberation Sans")) {
            GTEST_SKIP() << "Liberation Sans is not installed (scripts/deps installs it)";
        }
        QApplication::setFont(widgets::DesignFont(QApplication::font()));
    }
    // Index 0 is the point the table boxes show first, so the wide values go there. T1 at 100
    // reads "100.0", the longest threshold, and the negative entries add a sign to the digits.
    StartDevice(GetParam().identity, [](sim::DeviceModel& d) {
        sim::DeviceState& s = d.State();
        s.T1 = 100;
        s.T2.reset();
        s.Address = 0;
        s.RFLevelTable[0] = {255, 15, true};
        s.SystemTempComp[0] = {-99, -10.25};
        s.RFTempComp[0] = {-99, -10.25};
        s.PiNTable[0] = 255;
    });
    Open({LoadEnded(), Do("sizes", [&] {
              for (const QSize size : {QSize(640, 480), QSize(800, 600), QSize(1920, 1080)}) {
                  frm->setFixedSize(size);
                  QCoreApplication::processEvents();
                  for (int tab : {1, 2, 3}) {
                      // The tab is chosen after the resize, because a layout pass brings the
                      // Standard page back to the front.
                      frm->tabSettings->Bar()->setCurrentIndex(tab - 1);
                      EXPECT_EQ(test::ClippedTexts(*frm), QStringList())
                          << size.width() << " x " << size.height() << ", tab " << tab;
                  }
              }
          })});
    EXPECT_EQ(stepsRun, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, EveryText,
    ::testing::Values(TextsCase{"Newest", devices::kNewest240W, false},
                      TextsCase{"Reflected", devices::kReflectedFirmware6, false},
                      TextsCase{"Older", devices::kOlderKBand, false},
                      TextsCase{"Controller", devices::kController, false},
                      TextsCase{"NewestInTheDesignFace", devices::kNewest240W, true},
                      TextsCase{"ControllerInTheDesignFace", devices::kController, true}),
    [](const auto& info) { return std::string(info.param.name); });

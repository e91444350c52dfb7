// The alarm window's proportional layout, checked against its table worked out here in whole
// twips (ties to even) at 96 DPI, 15 twips a pixel, for both frames and at both sizes the window
// takes: the main window's start size and the main window maximised.

#include "AlarmsFixture.h"

#include "tests/support/FakeFrames.h"
#include "tests/support/TextFit.h"
#include "tests/support/Twips.h"
#include "widgets/Frame.h"
#include "widgets/TextFit.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>

using namespace test;

// CheckLayout works out where a sample of controls belongs from the window's current client size,
// compares that with where they are, and then checks font sizes and clipped texts. Sizes go from
// the outside in, window, frame, legend, and each is rounded before the next fraction is taken
// from it. It checks the frames of both device kinds whichever one is shown. The tests bring the
// window to a size, by maximising the main window or by changing frame margins, and call it from a
// step inside the alarm window's polling.
class AlarmsLayoutTest : public AlarmsTest {
protected:
    void CheckLayout(const frmAlarms& w) {
        EXPECT_EQ(widgets::OuterRect(w), widgets::OuterRect(*frm)); // over the main window
        // Client pixels to twips. At 634 pixels SW is 9510, and 5 % of it is 475.5, which goes to
        // the even 476.
        const int SW = w.width() * 15;
        const int SH = w.height() * 15;

        // The controller's frame, laid out also while hidden.
        const int ZW = F(65, 100, SW), ZH = F(55, 100, SH);
        EXPECT_EQ(w.fraZelmAlarms->geometry(), Rect(F(5, 100, SW), F(5, 100, SH), ZW, ZH));
        const int zlw = F(75, 1000, ZW), zlh = F(125, 1000, ZH);
        EXPECT_EQ(w.cmdZelmAlarms[4]->geometry(), Rect(F(3, 100, ZW), F(15, 100, ZH), zlw, zlh));
        EXPECT_EQ(w.cmdZelmAlarms[23]->geometry(), Rect(F(3, 100, ZW), F(75, 100, ZH), zlw, zlh));
        EXPECT_EQ(w.lblZelmWGuide2->geometry(),
                  Rect(F(125, 1000, ZW), F(775, 1000, ZH), F(3, 10, ZW), F(75, 1000, ZH)));
        const int ZLW = F(4, 10, ZW), ZLH = F(65, 100, ZH);
        EXPECT_EQ(w.fraZelmLegend->geometry(), Rect(F(55, 100, ZW), F(5, 100, ZH), ZLW, ZLH));
        const int zstep = F(2, 10, ZH); // of the outer frame, not the legend
        // The legend's lamps are placed by fractions of the legend but keep the size of the
        // frame's lamps. With a client area of 640 x 480 the legend is 2496 x 2574 twips, so this
        // one is at (275, 309) and measures 468 x 495.
        EXPECT_EQ(w.cmdZelmExOk->geometry(), Rect(F(11, 100, ZLW), F(12, 100, ZLH), zlw, zlh));
        EXPECT_EQ(w.cmdZelmExAck->geometry(),
                  Rect(F(11, 100, ZLW), F(12, 100, ZLH) + 2 * zstep, zlw, zlh));
        // The height is no fraction here: it has to equal that of another label, turned back from
        // pixels into twips.
        EXPECT_EQ(w.lblZelmExAck->geometry(),
                  Rect(F(34, 100, ZLW), F(16, 100, ZLH) + 2 * zstep, F(64, 100, ZLW),
                       w.lblZelmEEPROM->height() * 15));
        EXPECT_EQ(w.cmdZelmClearAlarms->geometry(),
                  Rect(F(75, 100, ZW), F(75, 100, ZH), F(2, 10, ZW), F(2, 10, ZH)));

        // The SSPA's frame.
        const int W = F(76, 100, SW), H = F(96, 100, SH);
        EXPECT_EQ(w.fraAlarms->geometry(), Rect(F(2, 100, SW), F(2, 100, SH), W, H));
        EXPECT_EQ(w.lbl5V->geometry(),
                  Rect(F(25, 1000, W), F(8, 100, H), F(13, 100, W), F(55, 1000, H)));
        EXPECT_EQ(w.lblReflected->geometry(),
                  Rect(F(25, 1000, W), F(75, 100, H), F(13, 100, W), F(55, 1000, H)));
        EXPECT_EQ(w.lblTemp2->geometry(),
                  Rect(F(25, 1000, W), F(91, 100, H), F(13, 100, W), F(55, 1000, H)));
        const int lw = F(5, 100, W), lh = F(5, 100, H);
        struct Row {
            int index;
            int lampTop;  // in 1/10000 of H
            int labelTop; // in 1/10000 of H
        };
        // Sample rows of the left column. With a client area of 640 x 480 H is 6912, so row 0 has
        // its lamp at 397 twips and its label at 432.
        for (const Row& r :
             {Row{0, 575, 625}, Row{13, 7575, 7625}, Row{19, 8425, 8525}, Row{20, 9125, 9225}}) {
            SCOPED_TRACE(r.index);
            EXPECT_EQ(w.cmdAlarms[std::size_t(r.index)]->geometry(),
                      Rect(F(17, 100, W), F(r.lampTop, 10000, H), lw, lh));
            EXPECT_EQ(w.lblAlarmRows[std::size_t(r.index)]->geometry(),
                      Rect(F(235, 1000, W), F(r.labelTop, 10000, H), F(26, 100, W), F(4, 100, H)));
        }
        // In the right column the index does not follow the position: 14 is level with row 0, and
        // 7 comes below it. A row's place cannot be computed from its index.
        for (const Row& r : {Row{14, 575, 625}, Row{7, 2375, 2425}, Row{23, 5175, 5225}}) {
            SCOPED_TRACE(r.index);
            EXPECT_EQ(w.cmdAlarms[std::size_t(r.index)]->geometry(),
                      Rect(F(54, 100, W), F(r.lampTop, 10000, H), lw, lh));
            EXPECT_EQ(w.lblAlarmRows[std::size_t(r.index)]->geometry(),
                      Rect(F(605, 1000, W), F(r.labelTop, 10000, H), F(33, 100, W), F(4, 100, H)));
        }
        const int LW = F(29, 100, W), LH = F(36, 100, H);
        EXPECT_EQ(w.fraLegend->geometry(), Rect(F(51, 100, W), F(62, 100, H), LW, LH));
        // Rounded once and then multiplied: with H at 6912 a step is 484 twips, and the third step
        // is 1452 below the first lamp.
        const int step = F(7, 100, H);
        EXPECT_EQ(w.cmdExOk->geometry(), Rect(F(11, 100, LW), F(14, 100, LH), lw, lh));
        EXPECT_EQ(w.cmdExAck->geometry(), Rect(F(11, 100, LW), F(14, 100, LH) + 3 * step, lw, lh));
        EXPECT_EQ(w.lblExLatch->geometry(), Rect(F(32, 100, LW), F(16, 100, LH) + step,
                                                 F(66, 100, LW), w.lblAlarmRows[0]->height() * 15));
        EXPECT_EQ(w.lblExAck->geometry(), Rect(F(32, 100, LW), F(16, 100, LH) + 3 * step,
                                               F(66, 100, LW), w.lblAlarmRows[0]->height() * 15));
        const int cw = F(15, 100, W), ch = F(95, 1000, H);
        EXPECT_EQ(w.cmdClear->geometry(), Rect(F(825, 1000, W), F(875, 1000, H), cw, ch));
        // Exit is placed by the window's size, not the frame's, yet takes its size from the SSPA's
        // frame, also when the controller's frame is the one shown.
        EXPECT_EQ(w.cmdExit->geometry(), Rect(F(86, 100, SW), F(86, 100, SH), cw, ch));

        // One fitted size; a control whose text would not fit at it is held down until it does.
        double fitted = 0;
        // The search is recursive, so it also finds the controls inside the hidden frame.
        const QList<QWidget*> controls = w.findChildren<QWidget*>();
        for (const QWidget* control : controls) {
            fitted = std::max(fitted, control->font().pointSizeF());
        }
        // Also fails when no control was found, or when the fonts are set in pixels, for which Qt
        // gives a point size of -1.
        EXPECT_GT(fitted, 6.0);
        for (const QWidget* control : controls) {
            const double points = control->font().pointSizeF();
            // With a common size of 9, a control at 8.5 passes only if its widest text no longer
            // fits at 8.75.
            if (points < fitted) {
                QFont larger = control->font();
                larger.setPointSizeF(points + 0.25);
                EXPECT_FALSE(widgets::TextFits(control, larger, widgets::WidestText(control)))
                    << control->objectName().toStdString();
            }
        }
        for (const auto* lamp : {w.cmdAlarms[0], w.cmdZelmAlarms[4], w.cmdExAck}) {
            EXPECT_TRUE(lamp->font().bold());
        }
        // Compared with an empty list, so that a failure prints the texts concerned.
        EXPECT_EQ(test::ClippedTexts(w), QStringList());
    }
};

TEST_F(AlarmsLayoutTest, BothFramesAtBothSizes) {
    struct Case {
        const char* what;
        bool controller;
        bool maximised;
    };
    const Case cases[] = {
        {"SSPA", false, false},
        {"controller", true, false},
        {"SSPA, main window maximised", false, true},
        {"controller, main window maximised", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up once for all four cases, so each case has to clear the shared
        // state itself.
        SSPA_Public::ResetSharedState();
        StartDevice(c.controller ? sim::DeviceIdentity::Controller() : sim::DeviceIdentity());
        sim->WithDevice([](sim::DeviceModel& d) {
            d.State().ControllerMode = 'M';
            d.RaiseAlarm('E');
            d.State().VMinus10 = -12.34;
        });
        LoadWithAlarms();
        // The main window must have its final size before the alarm window opens over it; the wait
        // lets the resize events arrive.
        if (c.maximised) {
            frm->showMaximized();
            QTest::qWait(50);
        }
        RunInAlarms({AfterPasses(11), Do("look", [&] {
                         EXPECT_EQ(frm->isMaximized(), c.maximised);
                         CheckLayout(*alarms);
                         // Minimised, it moves nothing.
                         const QRect frame = alarms->fraAlarms->geometry();
                         // A layout run for the minimised window would move the frame; the
                         // position taken just before shows that none did.
                         alarms->showMinimized();
                         QTest::qWait(50);
                         EXPECT_EQ(alarms->fraAlarms->geometry(), frame);
                         alarms->showNormal();
                     })});
        // The windows go before the device they talk to. The main window must also be gone before
        // the next StartDevice, which on the scripted line asserts that there is none.
        alarms.reset();
        frm.reset();
        sim.reset();
    }
}

// Under a window manager the window takes the main window's outer rectangle, (80, 160) 640 x 480
// on the offscreen platform's 800 x 800 screen. Until its own frame is known its client area takes
// the whole rectangle; a frame of 3, 22, 3 and 3 pixels then leaves 634 x 455 at (83, 182), on
// which the window lays itself out.
TEST_F(AlarmsLayoutTest, UnderAWindowManagerTakesTheMainWindowsOuterRectangle) {
    test::FakeFrames frames;
    StartDevice();
    LoadWithAlarms();
    // The outer rectangle has to stay the same, so these margins leave the main window a client
    // area of 632 x 452 at (84, 184).
    frames.Frame(*frm, QMargins(4, 24, 4, 4));
    QCoreApplication::processEvents();
    // Stops the test here if it differs, since the rectangles expected below are derived from this
    // one.
    ASSERT_EQ(widgets::OuterRect(*frm), QRect(80, 160, 640, 480));
    RunInAlarms({Do("framed",
                    [&] {
                        EXPECT_EQ(alarms->geometry(), QRect(80, 160, 640, 480));
                        frames.Frame(*alarms, QMargins(3, 22, 3, 3));
                        EXPECT_EQ(alarms->geometry(), QRect(83, 182, 634, 455));
                        // The window's size is fixed, so both limits have to follow the client
                        // area when the frame becomes known.
                        EXPECT_EQ(alarms->minimumSize(), alarms->maximumSize());
                    }),
                 AfterPasses(2), Do("look", [&] {
                     // Checked again after two polling passes, which must not shift the window;
                     // the layout is then worked out from 634 x 455, not 640 x 480.
                     EXPECT_EQ(alarms->geometry(), QRect(83, 182, 634, 455));
                     CheckLayout(*alarms);
                 })});
}

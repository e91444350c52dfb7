// The main window's proportional layout, checked against the table's formulas worked out here
// in whole twips (ties to even) at 96 DPI, 15 twips a pixel.

#include "ConsoleFixture.h"

#include "tests/support/FakeFrames.h"
#include "tests/support/TextFit.h"
#include "tests/support/Twips.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/TextFit.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace test;

// Recomputes the expected rectangle of the main window's controls from the client area and
// compares it with what the window really did. A test resizes the window, lets Qt deliver the
// resize events and then calls CheckLayout, which reads the current size and so works at any of
// them. Rounding is part of the expectation: each share is rounded to whole twips before anything
// is derived from it, so the order of the calculations matters. Text sizes are checked by their
// rule, not by fixed numbers.
class LayoutTest : public ConsoleTest {
protected:
    void CheckLayout() {
        const QSize client = frm->centralWidget()->size();
        const int SW = client.width() * 15;
        const int SH = client.height() * 15;
        // Shares are in thousandths: a client 640 pixels wide is 9600 twips, so the margin is 288
        // and a frame 4320.
        const int a = T(30, SW), c = T(520, SW), W = T(450, SW);
        const int H1 = T(190, SH), H2 = T(280, SH), H3 = T(630, SH), H4 = T(940, SH);
        // Taken from the frame's already rounded size, not from the client area; for W = 4320, w
        // is 1188 and x is 2700.
        const int b = T(200, H1), s = T(410, H1), h = T(350, H1), w = T(275, W), x = T(625, W),
                  g = T(50, W);
        EXPECT_EQ(frm->fraState->geometry(), Rect(a, T(250, SH), W, H1));
        EXPECT_EQ(frm->optStandby->geometry(), Rect(T(315, W), T(480, H1), T(255, W), b));
        EXPECT_EQ(frm->fraCommsMode->geometry(), Rect(a, T(470, SH), W, H1));
        EXPECT_EQ(frm->fraAlarms->geometry(), Rect(a, T(30, SH), W, H1));
        // Centres a picture of side s in a column 275 thousandths of W wide, rounding once at the
        // end: W = 4280 and s = 542 give 317.5, so 318.
        const int imageLeft = int(Even(275 * int64_t(W) - 1000 * int64_t(s), 2000));
        EXPECT_EQ(frm->imgOk->geometry(), Rect(imageLeft, T(370, H1), s, s));
        EXPECT_EQ(frm->imgAlarm->geometry(), frm->imgOk->geometry());
        EXPECT_EQ(frm->cmdViewAlarms->geometry(), Rect(x, T(400, H1), w, h));
        EXPECT_EQ(frm->fraCommsConnect->geometry(), Rect(a, T(690, SH), W, H2));
        EXPECT_EQ(frm->cmdConnect->geometry(), Rect(x, T(650, H2), w, h));
        // Box and spin button share the width w, of which the button takes a fixed 240 twips, or
        // 16 pixels.
        EXPECT_EQ(frm->txtConnectAddress->geometry(), Rect(x, T(300, H2), w - 240, h));
        EXPECT_EQ(frm->updwnConnectAddress->geometry(), Rect(x + w - 240, T(300, H2), 240, h));
        // Placed from the right: the label ends g to the left of the box.
        EXPECT_EQ(frm->lblAddress->geometry(),
                  Rect(x - g - T(500, W), T(320, H2), T(500, W), T(130, H2)));
        EXPECT_EQ(frm->fraRF->geometry(), Rect(c, T(30, SH), W, H3));
        EXPECT_EQ(frm->lblRFLevel->geometry(), Rect(x, T(260, H3), w, h));
        const int U = T(900, W), V = T(230, H3);
        EXPECT_EQ(frm->fraSSPAMute->geometry(), Rect(T(50, W), T(710, H3), U, V));
        // The frame's width is rounded three times on the way here: U = 3888 gives 3499, and that
        // gives a left edge of 175.
        EXPECT_EQ(frm->lblSSPAMute->geometry(), Rect(T(50, T(900, U)), T(350, V), T(900, U), h));
        EXPECT_EQ(frm->fraTemp->geometry(), Rect(c, T(690, SH), W, H2));
        EXPECT_EQ(frm->lblTempMod2->geometry(), Rect(x, T(650, H2), w, h));
        EXPECT_EQ(frm->fraZelmStatus->geometry(), Rect(c, T(30, SH), W, H4));
        const int Z = T(940, W), F = T(150, H4), G = T(375, H4);
        EXPECT_EQ(frm->fraZelmSSPAStatus->geometry(), Rect(T(30, W), T(600, H4), Z, G));
        EXPECT_EQ(frm->optZelmPathB2->geometry(), Rect(T(725, Z), T(450, F), T(250, Z), T(300, F)));
        // The position comes from the status frame's height G, but the label's height from F.
        EXPECT_EQ(frm->lblZelmSSPA3State->geometry(),
                  Rect(T(450, Z), T(750, G), T(500, Z), T(375, F)));
        // Box and spin button together are w wide, the spin button at the box's right edge.
        EXPECT_EQ(frm->updwnGainAdjust->geometry().left(),
                  frm->txtGainAdjust->geometry().right() + 1);
        // Two fitted sizes, the readouts' and the captions'; a control whose text is too wide
        // for its room at its group's size is held down until it fits.
        const std::vector<QWidget*> readouts = {frm->lblRFLevel, frm->lblAlarm, frm->txtGainAdjust,
                                                frm->lblTempMod1};
        const std::vector<QWidget*> captions = {frm->optMaint, frm->optOnline, frm->cmdConnect,
                                                frm->fraZelmMode, frm->lblZelmSSPA1};
        for (const auto& group : {readouts, captions}) {
            // The largest size found in a group is taken as the group's fitted size.
            double fitted = 0;
            for (QWidget* wgt : group) {
                fitted = std::max(fitted, wgt->font().pointSizeF());
            }
            for (QWidget* wgt : group) {
                const double points = wgt->font().pointSizeF();
                EXPECT_LE(points, fitted) << wgt->objectName().toStdString();
                // A smaller control must be small for a reason: a quarter point more and its
                // widest text would no longer fit.
                if (points < fitted) {
                    QFont larger = wgt->font();
                    larger.setPointSizeF(points + 0.25);
                    EXPECT_FALSE(widgets::TextFits(wgt, larger, widgets::WidestText(wgt)))
                        << wgt->objectName().toStdString();
                }
            }
        }
        EXPECT_EQ(test::ClippedTexts(*frm), QStringList());
    }
};

TEST_F(LayoutTest, FollowsTheClientAreaAtEverySize) {
    Load();
    QCoreApplication::processEvents();
    {
        SCOPED_TRACE("640 x 480");
        CheckLayout();
    }
    // A client area of 9510 x 6960 twips: W = 4279.5 goes to 4280, the images' left 317.5 to 318.
    frm->resize(634, 464 + frm->menuBar()->height());
    QCoreApplication::processEvents();
    // The numbers below hold for this size alone, so the test stops if the window did not take it.
    ASSERT_EQ(frm->centralWidget()->size(), QSize(634, 464));
    EXPECT_EQ(frm->fraRF->width(), Px(4280));
    EXPECT_EQ(frm->imgOk->x(), Px(318));
    {
        SCOPED_TRACE("9510 x 6960 twips");
        CheckLayout();
    }
    frm->showMaximized();
    // Maximising goes through the window system and may take effect later, so one pass over the
    // events may not be enough.
    QTest::qWait(50);
    {
        SCOPED_TRACE("maximised");
        CheckLayout();
    }
    // Minimised: nothing moves.
    const QRect rf = frm->fraRF->geometry();
    frm->showMinimized();
    QTest::qWait(50);
    EXPECT_EQ(frm->fraRF->geometry(), rf);
}

// Under a window manager the frame is inside the 640 x 480: on the offscreen platform's 800 x 800
// screen the outer rectangle is at (80, 160), and a frame of 4, 24, 4 and 4 pixels leaves a client
// area of 632 x 452 at (84, 184), which the layout follows.
TEST_F(LayoutTest, UnderAWindowManagerTheFrameIsInsideThe640By480) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));
    test::FakeFrames frames;
    Load();
    QCoreApplication::processEvents();
    EXPECT_EQ(frm->geometry(), QRect(80, 160, 640, 480)); // the frame is not known yet
    frames.Frame(*frm, QMargins(4, 24, 4, 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(frm->geometry(), QRect(84, 184, 632, 452));
    EXPECT_EQ(widgets::OuterRect(*frm), QRect(80, 160, 640, 480));
    EXPECT_EQ(frm->centralWidget()->size(), QSize(632, 452 - frm->menuBar()->height()));
    CheckLayout();
}

TEST_F(LayoutTest, NoSizeCrashesIt) {
    Load();
    // From far too small for the margins to much larger than usual; here it is enough to survive
    // the layout.
    for (const QSize size : {QSize(1, 1), QSize(40, 30), QSize(120, 90), QSize(4000, 3000)}) {
        frm->resize(size);
        QCoreApplication::processEvents();
    }
    frm->resize(640, 480);
    QCoreApplication::processEvents();
    // Back at a normal size the layout must be exact again, so the extreme sizes leave nothing
    // behind.
    CheckLayout();
}

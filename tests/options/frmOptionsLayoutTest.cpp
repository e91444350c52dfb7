// The options window's proportional layout, worked out by hand in whole twips (ties to even)
// at 96 DPI, 15 twips a pixel, for a client area of 480 x 360 pixels (7200 x 5400 twips).

#include "OptionsFixture.h"

#include "tests/support/FakeFrames.h"
#include "tests/support/TextFit.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/WindowPlacement.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

using namespace test;

namespace {

class LayoutTest : public OptionsTest {
protected:
    void OpenAt(QSize client) {
        Open();
        window->setFixedSize(client);
        QApplication::processEvents();
        ASSERT_EQ(window->size(), client);
    }
};

} // namespace

TEST_F(LayoutTest, PlacesEveryControlByItsFractions) {
    OpenAt({480, 360});
    // The tab strip: [0.025 SW] = 180, [0.025 SH] = 135, [0.95 SW] = 6840, [0.95 SH] = 5130.
    EXPECT_EQ(window->tabOptions->geometry(), QRect(12, 9, 456, 342));
    // Its client area as the style gives it with 14-point tabs, the base of what follows:
    // CL 210, CT 645, CW 6780, CH 4590 twips.
    const QRect client(14, 43, 452, 306);
    // Both pages PW = [0.85 CW] = 5763 by PH = 4590, at (CL, CT).
    EXPECT_EQ(window->fraCommunications->geometry(), QRect(client.topLeft(), QSize(384, 306)));
    EXPECT_EQ(window->fraGeneral->geometry(), window->fraCommunications->geometry());

    const struct {
        QWidget* control;
        QRect expected;
    } cases[] = {
        // fraPort: 115, 184, 2882 (2881.5 to even), 964.
        {window->fraPort, {8, 12, 192, 65}},
        // fraFlow: 3170, 184, 2478, 964.
        {window->fraFlow, {211, 12, 166, 65}},
        // fraBaud: 115, 1331, 2882, 964.
        {window->fraBaud, {8, 89, 192, 64}},
        {window->fraRS485, {211, 89, 166, 64}},
        // fraConnection: 115, 2479, 2882, 1928.
        {window->fraConnection, {8, 165, 192, 129}},
        {window->fraAlarm, {8, 12, 192, 65}},
        {window->fraLevels, {8, 89, 192, 64}},
        // On the window from its own edges: 6102, 3902 (3901.5), 848 (847.5), 413; Cancel's
        // top 4360 (4360.5).
        {window->cmdOk, {407, 260, 56, 28}},
        {window->cmdCancel, {407, 291, 56, 27}},
        // In fraPort as it reports itself, 2880 x 975; h = [0.27 x 975] = 263.
        // optRS232: 1354, 292 (292.5), 1354, 263.
        {window->optRS232, {90, 19, 91, 18}},
        {window->optRS4xx, {90, 39, 91, 18}},
        // In fraFlow, 2490 x 975: 261, 292, 1370 (1369.5), 263; the RS-485 options the same.
        {window->optFlow[0], {17, 19, 92, 18}},
        {window->optFlow[1], {17, 39, 92, 18}},
        {window->opt485Control[0], {17, 19, 92, 18}},
        {window->opt485Control[1], {17, 39, 92, 18}},
        // In fraConnection, 2880 x 1935, with fraPort's h: lblDataBits 187, 426, 936, 263.
        {window->lblDataBits, {12, 28, 63, 18}},
        {window->lblParity, {12, 61, 63, 17}},
        {window->lblStopBits, {12, 93, 63, 17}},
        // In fraAlarm, 2880 x 975: optAudibleOn 230, 390, 1339, 263; Off 1670, 390, 1008.
        {window->optAudibleOn, {15, 26, 90, 18}},
        {window->optAudibleOff, {111, 26, 68, 18}},
        {window->optEngineer, {15, 26, 90, 18}},
        {window->optUnits, {111, 26, 68, 18}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->geometry(), c.expected) << c.control->objectName().toStdString();
    }
    // The lists: left, top and width only; their height is their font's.
    const struct {
        QComboBox* list;
        QPoint topLeft;
        int width;
    } lists[] = {
        {window->cboPort, {12, 26}, 67},     // 173, 390, 1008
        {window->cboSpeed, {81, 26}, 81},    // 1210, 384, 1224 in fraBaud
        {window->cboDataBits, {81, 27}, 81}, // fraBaud's left and width, 406 in fraConnection
        {window->cboParity, {81, 59}, 81},   // 890
        {window->cboStopBits, {81, 92}, 81}, // 1374
    };
    for (const auto& l : lists) {
        EXPECT_EQ(l.list->pos(), l.topLeft) << l.list->objectName().toStdString();
        EXPECT_EQ(l.list->width(), l.width) << l.list->objectName().toStdString();
        EXPECT_EQ(l.list->height(), l.list->sizeHint().height());
    }
}

// Under a window manager: the owner, 640 x 480 at (100, 80) in a frame of 4, 24, 4 and 4 pixels,
// is 648 x 508 at (96, 56) outside, 9720 x 7620 twips. Three quarters are 7290 x 5715 twips,
// 486 x 381 pixels, centred at (96 + 81, 56 + 63.5) = (177, 120) to the half pixel. Until its frame
// is known the client area takes that rectangle; a frame of 3, 22, 3 and 3 pixels leaves 480 x 356
// at (180, 142), and the layout follows: SH 5340 twips puts the tab strip at [0.025 SH] = 134
// (133.5 to even) with a height of [0.95 SH] = 5073.
TEST_F(LayoutTest, UnderAWindowManagerTheFrameIsInsideThreeQuartersOfTheOwner) {
    test::FakeFrames frames;
    frames.Frame(owner, QMargins(4, 24, 4, 4));
    Open();
    EXPECT_EQ(window->geometry(), QRect(177, 120, 486, 381));
    frames.Frame(*window, QMargins(3, 22, 3, 3));
    EXPECT_EQ(widgets::OuterRect(*window), QRect(177, 120, 486, 381));
    EXPECT_EQ(window->geometry(), QRect(180, 142, 480, 356));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->tabOptions->geometry(), QRect(12, 9, 456, 338));
    EXPECT_EQ(QApplication::focusWidget(), window->cmdOk);
}

TEST_F(LayoutTest, FitsOneFontSizeToRS4xx) {
    OpenAt({480, 360});
    const double fitted = window->optRS4xx->font().pointSizeF();
    // "RS422/485" takes less than 0.7 of its button's width (1365 twips) at the fitted size, and
    // no less a quarter point larger (the search grew until it did, then stepped back once).
    auto widthAt = [this](double points) {
        QFont font = window->optRS4xx->font();
        font.setPointSizeF(points);
        return QFontMetricsF(font, window->optRS4xx).horizontalAdvance("RS422/485") * 15;
    };
    EXPECT_LT(widthAt(fitted), 0.7 * 1365);
    EXPECT_GE(widthAt(fitted + 0.25), 0.7 * 1365);
    EXPECT_GT(fitted, 6.0);
    EXPECT_LT(fitted, 14.0);

    // Every control of the window takes it, but where its text would not fit; the pages
    // keep 6 points.
    for (QWidget* control : std::initializer_list<QWidget*>{
             window->tabOptions, window->cmdOk, window->cmdCancel, window->fraPort,
             window->fraConnection, window->fraRS485, window->fraAlarm, window->cboPort,
             window->cboParity, window->lblStopBits, window->optFlow[1], window->opt485Control[0],
             window->optAudibleOff, window->optUnits}) {
        const double points = control->font().pointSizeF();
        EXPECT_LE(points, fitted) << control->objectName().toStdString();
        if (points < fitted) {
            QFont larger = control->font();
            larger.setPointSizeF(points + 0.25);
            EXPECT_FALSE(widgets::TextFits(control, larger, widgets::WidestText(control)))
                << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(window->fraCommunications->font().pointSizeF(), 6.0);
    EXPECT_EQ(window->fraGeneral->font().pointSizeF(), 6.0);
    // The client area was measured with 14-point tabs: the pages stay below the smaller tabs.
    EXPECT_GT(window->fraCommunications->y(), window->tabOptions->ClientArea().top());
}

// Each pass shows the page of the tab the strip shows, whichever that is.
TEST_F(LayoutTest, APassShowsTheSelectedTabsPage) {
    OpenAt({480, 360});
    window->tabOptions->Bar()->setCurrentIndex(1);
    window->setFixedSize(500, 380);
    QApplication::processEvents();
    EXPECT_EQ(window->tabOptions->SelectedIndex(), 2);
    EXPECT_TRUE(widgets::OwnEnabled(window->fraGeneral));
    EXPECT_FALSE(window->fraGeneral->isHidden());
    EXPECT_FALSE(widgets::OwnEnabled(window->fraCommunications));
    EXPECT_TRUE(window->fraCommunications->isHidden());
    EXPECT_EQ(window->fraGeneral->pos(), window->fraCommunications->pos());

    window->tabOptions->Bar()->setCurrentIndex(0);
    window->setFixedSize(480, 360);
    QApplication::processEvents();
    EXPECT_TRUE(widgets::OwnEnabled(window->fraCommunications));
    EXPECT_FALSE(widgets::OwnEnabled(window->fraGeneral));
    EXPECT_TRUE(window->fraGeneral->isHidden());
}

// Nothing clipped on either page, at the start size and at the sizes a maximised main window
// gives it.
TEST_F(LayoutTest, EveryTextFits) {
    for (const QSize size : {QSize(480, 360), QSize(768, 555), QSize(1440, 1050)}) {
        SCOPED_TRACE(QString("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        OpenAt(size);
        for (int tab : {0, 1}) {
            window->tabOptions->Bar()->setCurrentIndex(tab);
            EXPECT_EQ(ClippedTexts(*window).join('\n').toStdString(), "") << "tab " << tab;
            if (size == QSize(480, 360)) {
                window->grab().save(QString("/tmp/teroval-options-%1.png").arg(tab));
            }
        }
        window->cmdCancel->click();
    }
}

TEST_F(LayoutTest, NoSizeCrashesIt) {
    Open();
    for (const QSize size : {QSize(1, 1), QSize(40, 30), QSize(4000, 3000)}) {
        window->setFixedSize(size);
        QApplication::processEvents();
    }
    window->setFixedSize(480, 360);
    QApplication::processEvents();
    EXPECT_EQ(window->cmdOk->geometry(), QRect(407, 260, 56, 28));
}

// What the windows share of their mechanics: parking the focus before controls go, the
// watchdog's modeless re-show, the link state their titles show, and their timers' intervals.

#include "tests/support/Windows.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/LinkState.h"
#include "widgets/OptionButton.h"
#include "widgets/Timing.h"
#include "widgets/Watchdog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace widgets {
namespace {

// A window like the console's: an option button to park on, a frame of two option buttons, and
// another button; the focus on the frame's first option.
class ParkFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 300, 200);
        parking = new OptionButton("parking", window.get());
        parking->setGeometry(10, 10, 100, 24);
        frame = new Frame("&State", window.get());
        frame->setGeometry(10, 40, 200, 90);
        first = new OptionButton("first", frame);
        first->setGeometry(10, 25, 100, 24);
        second = new OptionButton("second", frame);
        second->setGeometry(10, 55, 100, 24);
        other = new QPushButton("other", window.get());
        other->setGeometry(10, 140, 80, 24);
        ASSERT_TRUE(test::ShowActive(*window));
        first->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), first);
    }

    std::unique_ptr<QWidget> window;
    OptionButton* parking;
    Frame* frame;
    OptionButton* first;
    OptionButton* second;
    QPushButton* other;
};

// Without it Qt would hand the focus to the next control, the frame's other option button; parked,
// no option button hears of a focus the operator did not give, the parking one included. The
// focus inside a control that goes (a frame) is parked too.
TEST_F(ParkFocusTest, TheFocusInAControlThatGoesMovesToTheParkingAsCodeMovesIt) {
    QSignalSpy parked(parking, &OptionButton::GotFocus);
    QSignalSpy next(second, &OptionButton::GotFocus);
    ParkFocus(parking, {nullptr, first});
    SetEnabled(first, false);
    EXPECT_EQ(QApplication::focusWidget(), parking);

    SetEnabled(first, true);
    first->setFocus();
    ParkFocus(parking, {frame});
    SetShown(frame, false);
    EXPECT_EQ(QApplication::focusWidget(), parking);
    EXPECT_EQ(parked.count(), 0);
    EXPECT_EQ(next.count(), 0);
}

TEST_F(ParkFocusTest, TheFocusElsewhereOrOnTheParkingStays) {
    QSignalSpy moves(qApp, &QApplication::focusChanged);
    ParkFocus(parking, {second, other}); // the focus is in neither
    ParkFocus(nullptr, {first});
    EXPECT_EQ(QApplication::focusWidget(), first);
    parking->setFocus();
    moves.clear();
    ParkFocus(parking, {parking, frame});
    EXPECT_EQ(QApplication::focusWidget(), parking);
    EXPECT_EQ(moves.count(), 0);
}

// A tab strip parks the focus on its bar, its focus proxy.
TEST_F(ParkFocusTest, AParkingWithAFocusProxyIsReachedThroughIt) {
    auto* strip = new QWidget(window.get());
    auto* bar = new QPushButton("bar", strip);
    strip->setFocusProxy(bar);
    strip->show();
    ParkFocus(strip, {frame});
    EXPECT_EQ(QApplication::focusWidget(), bar);
    QSignalSpy moves(qApp, &QApplication::focusChanged);
    ParkFocus(strip, {strip});
    EXPECT_EQ(moves.count(), 0);
}

// The launcher's modal display ends while the window stays open, and the window that opened it
// takes input again.
TEST(ShowAgainModeless, AModalDialogReturnsFromItsDisplayAndStaysOpen) {
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    ASSERT_TRUE(test::ShowActive(owner));
    QDialog dialog(&owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    bool shownModal = false;
    Qt::WindowModality modalityAfter = Qt::ApplicationModal;
    QTimer::singleShot(0, &dialog, [&] {
        shownModal = QApplication::activeModalWidget() == &dialog;
        ShowAgainModeless(dialog);
        modalityAfter = dialog.windowModality();
    });
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(QDialog::Rejected); }); // never hang
    QElapsedTimer took;
    took.start();
    dialog.exec();
    EXPECT_LT(took.elapsed(), 5000) << "exec() did not return";
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(modalityAfter, Qt::NonModal);
    // (exec() puts its modality flag back on the way out; a shown window takes it only when shown
    // again)
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ShowAgainModeless, AWindowThatWasNotModalIsShownAgain) {
    QWidget window;
    ASSERT_TRUE(test::ShowActive(window));
    ShowAgainModeless(window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
}

// Each loss and each return of the link is acted on once; a window that shows no connection
// is left alone.
TEST(LinkChangeOf, ActsOnTheLinkOnlyAcrossWhatTheTitleShows) {
    const struct Case {
        LinkShown shown;
        bool linkFailed;
        LinkChange change;
    } cases[] = {
        {LinkShown::Connected, true, LinkChange::Lost},
        {LinkShown::Connected, false, LinkChange::None},
        {LinkShown::Lost, false, LinkChange::Restored},
        {LinkShown::Lost, true, LinkChange::None},
        {LinkShown::NotConnected, true, LinkChange::None},
        {LinkShown::NotConnected, false, LinkChange::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkChangeOf(c.shown, c.linkFailed), c.change)
            << int(c.shown) << " " << c.linkFailed;
    }
}

// To the nearest millisecond: 1.005 s is a hair below 1005 ms as a double.
TEST(TimerInterval, TakesSecondsToTheNearestMillisecond) {
    const struct Case {
        double seconds;
        int milliseconds;
    } cases[] = {{0.75, 750}, {4, 4000}, {0.1, 100}, {0.5, 500}, {1.005, 1005}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TimerInterval(c.seconds).count(), c.milliseconds) << c.seconds;
    }
}

} // namespace
} // namespace widgets

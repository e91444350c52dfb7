// Hidden windows give back their backing store's image and show whole again.

#include "widgets/HiddenWindows.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QSize kWindowSize(640, 480);

// The window as the screen shows it (on the offscreen platform, its backing store's pixels).
QImage OnScreen(const QWidget& window) {
    return window.screen()->grabWindow(window.winId()).toImage();
}

TEST(HiddenWindows, AHiddenWindowGivesBackItsImageAndShowsWholeAgain) {
    widgets::ReleaseStoresOfHiddenWindows();
    widgets::ReleaseStoresOfHiddenWindows(); // once is enough: a second call adds nothing

    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::red);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(kWindowSize);
    QLabel child("Connected", &window);
    child.setGeometry(10, 10, 200, 20);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.backingStore()->size() == kWindowSize; }));

    window.hide();
    EXPECT_LT(window.backingStore()->size().width() * window.backingStore()->size().height(), 4);
    child.hide(); // a control that hides keeps the window's store
    child.show();

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.backingStore()->size() == kWindowSize; }));
    QCoreApplication::processEvents();
    const QImage shown = OnScreen(window);
    ASSERT_EQ(shown.size(), kWindowSize);
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479), QPoint(320, 240)}) {
        EXPECT_EQ(QColor(shown.pixel(corner)), QColor(Qt::red)) << corner.x() << "," << corner.y();
    }
}

} // namespace

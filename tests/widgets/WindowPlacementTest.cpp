// Placing a window by its outer rectangle: before and after a window manager's frame is known,
// once per opening, and unchanged where there is no frame.

#include "widgets/WindowPlacement.h"

#include "tests/support/FakeFrames.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QResizeEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <vector>

namespace widgets {
namespace {

// A window that notes the client sizes its layout would run on.
class Window : public QDialog {
public:
    explicit Window(Sizing sizing) : placement(*this, sizing) {}
    std::vector<QSize> laidOut;
    WindowPlacement placement;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        laidOut.push_back(event->size());
    }
};

const QRect kOuter(100, 80, 400, 300);
const QMargins kFrame(4, 24, 4, 4);

QRect Outer(const QMargins&) {
    return kOuter;
}

TEST(WindowPlacement, TheFrameOnceKnownGoesInsideTheOuterRectangleOncePerOpening) {
    test::FakeFrames frames;
    Window window(Sizing::Fixed);
    auto* box = new QLineEdit(&window);
    window.placement.Place(Outer);
    window.show();
    box->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Until the frame is known the client area takes the whole rectangle.
    EXPECT_EQ(window.geometry(), kOuter);

    window.laidOut.clear();
    frames.Frame(window, kFrame);
    EXPECT_EQ(window.geometry(), QRect(104, 104, 392, 272));
    EXPECT_EQ(OuterRect(window), kOuter);
    EXPECT_EQ(window.minimumSize(), QSize(392, 272));
    EXPECT_EQ(window.maximumSize(), QSize(392, 272));
    EXPECT_EQ(window.laidOut, std::vector<QSize>{QSize(392, 272)});
    EXPECT_EQ(QApplication::focusWidget(), box);

    // A frame that changes later, and a hide and show (a watchdog's), move nothing.
    frames.Frame(window, QMargins(8, 30, 8, 8));
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.geometry(), QRect(104, 104, 392, 272));
    EXPECT_EQ(window.laidOut, std::vector<QSize>{QSize(392, 272)});

    // The next opening: hidden, the window has no frame; shown, it has its frame at once.
    window.hide();
    frames.Frame(window, kFrame);
    window.placement.Place([](const QMargins&) { return QRect(200, 100, 300, 200); });
    EXPECT_EQ(window.geometry(), QRect(200, 100, 300, 200));
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.geometry(), QRect(204, 124, 292, 172));
}

TEST(WindowPlacement, AFrameKnownBeforeTheWindowShowsIsTakenAtOnce) {
    // The offscreen platform's own frame: two pixels all round, known once the window exists.
    Window window(Sizing::Fixed);
    window.placement.Place(Outer);
    ASSERT_NE(window.windowHandle(), nullptr);
    ASSERT_EQ(window.windowHandle()->frameMargins(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(window.geometry(), QRect(102, 82, 396, 296));
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.geometry(), QRect(102, 82, 396, 296));
    EXPECT_EQ(window.frameGeometry(), kOuter);
}

TEST(WindowPlacement, WithoutAFrameNothingChanges) {
    test::FakeFrames frames;
    Window window(Sizing::Free);
    window.setMinimumSize(50, 40);
    window.placement.Place(Outer);
    window.show();
    QCoreApplication::processEvents();
    window.laidOut.clear();
    frames.Frame(window, QMargins());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.geometry(), kOuter);
    EXPECT_TRUE(window.laidOut.empty());
    // A window of free size keeps its own limits.
    EXPECT_EQ(window.minimumSize(), QSize(50, 40));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST(WindowPlacement, AnOuterSizeMadeOfAFixedClientAndItsFrame) {
    test::FakeFrames frames;
    Window window(Sizing::Fixed);
    const QSize client(200, 100);
    window.setFixedSize(client);
    window.placement.Place(
        [client](const QMargins& frame) { return CentredOver(kOuter, client.grownBy(frame)); });
    EXPECT_EQ(window.geometry(), QRect(200, 180, 200, 100));
    window.show();
    frames.Frame(window, kFrame);
    // 208 x 128 outside, centred: 100 + 192 / 2 across, 80 + 172 / 2 down.
    EXPECT_EQ(OuterRect(window), QRect(196, 166, 208, 128));
    EXPECT_EQ(window.geometry(), QRect(200, 190, 200, 100));
}

TEST(CentredOver, DropsAHalfPixel) {
    struct Case {
        QRect area;
        QSize size;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{0, 0, 1024, 768}, {640, 480}, {192, 144}},
        {{10, 20, 641, 481}, {100, 100}, {280, 210}}, // 270.5 and 190.5
        {{0, 0, 300, 200}, {500, 400}, {-100, -100}}, // larger than the area
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentredOver(c.area, c.size), QRect(c.topLeft, c.size));
    }
}

} // namespace
} // namespace widgets

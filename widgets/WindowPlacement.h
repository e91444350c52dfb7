#pragma once

// Places a top-level window by its outer rectangle, frame included. Under a window manager the
// frame is known only once the window has been mapped: until then the client area takes the whole
// rectangle, and the first event after mapping that brings the frame places the window again,
// once per opening, so that its layout runs on the client area that results. A window without a
// frame, or whose frame is known before it shows, is placed once.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;
class QWindow;

namespace widgets {

// The frame the window system has put around a top-level window; empty while it is not known.
QMargins FrameMargins(const QWidget& window);

// A window's outer rectangle as the window system frames it: its client area and the frame.
QRect OuterRect(const QWidget& window);

// A size centred over a rectangle, as whole pixels (a half pixel is dropped).
QRect CentredOver(const QRect& area, const QSize& size);

// The size in the middle of the primary screen.
QRect CentredOnScreen(const QSize& size);

// Tests give the frames: the hook's margins stand for every window's. Empty restores the window
// system's.
using FrameMarginsHook = std::function<QMargins(const QWidget& window)>;
void SetFrameMarginsHookForTest(FrameMarginsHook hook);

// The outer rectangle a window is to take, from the frame it has (empty while it is not known):
// a window of fixed client size needs the frame for its outer size.
using OuterFor = std::function<QRect(const QMargins& frame)>;

enum class Sizing {
    Free,  // the operator or the window system may give the window another size
    Fixed, // the window keeps the size it was given
};

class WindowPlacement final : public QObject {
public:
    WindowPlacement(QWidget& window, Sizing sizing);
    ~WindowPlacement() override;

    // A new opening: places the window now by the frame known so far, and once more when the
    // frame becomes known. Moves no focus; hiding and showing the window again places nothing.
    void Place(OuterFor outer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply(const QMargins& frame);

    QWidget& window_;
    Sizing sizing_;
    OuterFor outer_;
    bool framePending_ = false;
    QPointer<QWindow> watched_;
};

} // namespace widgets

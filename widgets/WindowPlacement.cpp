#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace widgets {

namespace {

FrameMarginsHook frameMarginsHook;

} // namespace

QMargins FrameMargins(const QWidget& window) {
    if (frameMarginsHook) {
        return frameMarginsHook(window);
    }
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QRect OuterRect(const QWidget& window) {
    return window.geometry().marginsAdded(FrameMargins(window));
}

QRect CentredOver(const QRect& area, const QSize& size) {
    return QRect(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

QRect CentredOnScreen(const QSize& size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return CentredOver(screen ? screen->geometry() : QRect(QPoint(), size), size);
}

void SetFrameMarginsHookForTest(FrameMarginsHook hook) {
    frameMarginsHook = std::move(hook);
}

WindowPlacement::WindowPlacement(QWidget& window, Sizing sizing)
    : window_(window), sizing_(sizing) {}

WindowPlacement::~WindowPlacement() {
    if (watched_) {
        watched_->removeEventFilter(this);
    }
}

void WindowPlacement::Place(OuterFor outer) {
    outer_ = std::move(outer);
    if (!window_.windowHandle()) {
        window_.winId(); // creates it: a frame known before showing (offscreen) is taken at once
    }
    if (QWindow* handle = window_.windowHandle(); handle != watched_) {
        if (watched_) {
            watched_->removeEventFilter(this);
        }
        watched_ = handle;
        if (handle) {
            handle->installEventFilter(this);
        }
    }
    const QMargins frame = FrameMargins(window_);
    framePending_ = frame.isNull();
    Apply(frame);
}

// Once mapped, the window hears of its new surroundings by an expose, a move or a resize; the
// first of them that finds a frame places the window inside it.
bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (framePending_ && watched == watched_ &&
        (event->type() == QEvent::Expose || event->type() == QEvent::Move ||
         event->type() == QEvent::Resize)) {
        if (const QMargins frame = FrameMargins(window_); !frame.isNull()) {
            framePending_ = false;
            Apply(frame);
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::Apply(const QMargins& frame) {
    const QRect client = outer_(frame).marginsRemoved(frame);
    if (sizing_ == Sizing::Fixed) {
        window_.setFixedSize(client.size());
    }
    window_.setGeometry(client); // the client's own position: the frame goes around it
}

} // namespace widgets

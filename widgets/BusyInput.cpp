#include "widgets/BusyInput.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QShortcutEvent>
#include <QWidget>

namespace widgets {
namespace {

// What the operator gives: pointer, keys, shortcuts, typed text and a window manager's close.
bool IsInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        return event.spontaneous(); // the title bar's close box
    default:
        return false;
    }
}

// Qt's access key presses the button and clicks it 100 ms later by a timer; here it clicks at
// once, and click() does nothing for a disabled button. An ambiguous key only focuses, as in Qt.
bool ClickAtOnce(QAbstractButton& button, const QShortcutEvent& shortcut) {
    if (shortcut.isAmbiguous() || shortcut.key() != button.shortcut()) {
        return false;
    }
    if (!button.isEnabled()) {
        return true;
    }
    QPointer<QAbstractButton> guard(&button);
    if (button.isCheckable() && button.focusPolicy() != Qt::NoFocus) {
        button.setFocus(Qt::ShortcutFocusReason);
    }
    if (guard) {
        guard->click();
    }
    return true;
}

class InputRules : public QObject {
public:
    explicit InputRules(QCoreApplication* app) : QObject(app) { app->installEventFilter(this); }

    // Reads the input that waits in the window system's queue and drops it; what else waits
    // there (paints, focus and activation changes) is handled as usual. One pass: what comes in
    // meanwhile was given after the work.
    void DropQueuedInput() {
        if (dropping_) {
            return; // the running pass reads on
        }
        dropping_ = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
        dropping_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (dropping_ && IsInput(*event)) {
            return true;
        }
        if (event->type() == QEvent::Shortcut) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                return ClickAtOnce(*button, *static_cast<QShortcutEvent*>(event));
            }
        }
        return false;
    }

private:
    bool dropping_ = false;
};

QPointer<InputRules> rules;

InputRules* Rules() {
    UseInputRules();
    return rules;
}

} // namespace

void UseInputRules() {
    if (!rules && QCoreApplication::instance()) {
        rules = new InputRules(QCoreApplication::instance());
    }
}

BusyInput::BusyInput(QWidget* window) : window_(window) {
    UseInputRules();
}

BusyInput::~BusyInput() {
    if (window_ && window_->isVisible()) {
        return;
    }
    if (InputRules* r = Rules()) {
        r->DropQueuedInput();
    }
}

} // namespace widgets

#pragma once

// Input given while a handler blocks. The window system keeps the operator's clicks and keys
// while nothing yields and hands them over once the event loop runs again, to the windows as
// they stand then: a click given to a window that has closed meanwhile, or to a window that a
// modal window blocked until it closed, would act on what is there now. These rules keep every
// click and key on the window it was given to, as that window stood when it was given.

#include <QPointer>

class QWidget;

namespace widgets {

// Installs the rules for the whole run; every window calls it. An access key clicks its button
// at once, not 100 ms later by a timer, so the click cannot come after a handler has disabled
// the button or changed the window; a disabled button takes no click.
void UseInputRules();

// Raised around work in a handler of window that blocks without yielding while the operator can
// click or type: exchanges, busy waits, writing a file. When the work ends with window still
// shown, the input given meanwhile is left to be handled afterwards, in order, as given. When it
// ends with window closed, or not yet shown (its opening), that input is read at once and
// dropped, so none of it falls through to the window beneath or to a window the modal one had
// blocked. Reading it runs no timer and no serial port notifier. Nestable.
class BusyInput {
public:
    explicit BusyInput(QWidget* window);
    ~BusyInput();
    BusyInput(const BusyInput&) = delete;
    BusyInput& operator=(const BusyInput&) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace widgets

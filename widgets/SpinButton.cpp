/*
 * Draws an up and a down arrow and turns presses on them into steps of a value kept between a
 * minimum and a maximum. A press records the arrow, starts the timer and steps once; the timer
 * then repeats the step while the pointer is over that arrow. Release, disabling and hiding all
 * end the repeat through StopRepeat. Every change of value goes through SetValue, which emits
 * Change.
 */
#include "widgets/SpinButton.h"

#include "widgets/EntryBox.h"

#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>
#include <algorithm>
#include <chrono>

namespace widgets {
namespace {

using namespace std::chrono_literals;
constexpr auto kRepeatDelay = 400ms;   // before a held arrow starts repeating
constexpr auto kRepeatInterval = 80ms; // between repeated steps

} // namespace

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    // A click on an arrow leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    repeat_.setSingleShot(false);
    connect(&repeat_, &QTimer::timeout, this, &SpinButton::RepeatStep);
}

void SpinButton::SetValue(int value) {
    // Clamping needs min_ <= max_, which SetMin and SetMax maintain by moving the other limit.
    const int held = std::clamp(value, min_, max_);
    if (held != value_) {
        // Stored before the signal, so a Change handler reads the new value.
        value_ = held;
        update();
        emit Change();
    }
}

void SpinButton::SetMin(int min) {
    min_ = min;
    // A minimum of 10 over a maximum of 5 makes both 10. Clamping the value again may emit Change.
    max_ = std::max(max_, min_);
    SetValue(value_);
}

void SpinButton::SetMax(int max) {
    max_ = max;
    min_ = std::min(min_, max_);
    SetValue(value_);
}

void SpinButton::SetIncrement(int increment) {
    // An increment of 0 or less would stall or reverse the steps.
    increment_ = std::max(increment, 1);
}

bool SpinButton::StepUp() {
    const int before = value_;
    // in 64 bits: Max + Increment may pass the int range
    SetValue(
        static_cast<int>(std::min<long long>(static_cast<long long>(value_) + increment_, max_)));
    // From 95 with increment 10 and maximum 100, the value becomes 100 and the result is true; the
    // next call gives false. The comparison runs after directly connected Change handlers, so one
    // that restores the value also makes it false.
    return value_ != before;
}

bool SpinButton::StepDown() {
    const int before = value_;
    SetValue(
        static_cast<int>(std::max<long long>(static_cast<long long>(value_) - increment_, min_)));
    return value_ != before;
}

QSize SpinButton::sizeHint() const {
    return {16, 22};
}

SpinButton::Arrow SpinButton::ArrowAt(const QPoint& position) const {
    if (!rect().contains(position)) {
        return Arrow::None;
    }
    // Splits at the same row as ArrowRect; with an odd height the lower arrow has the extra pixel.
    return position.y() < height() / 2 ? Arrow::Up : Arrow::Down;
}

QRect SpinButton::ArrowRect(Arrow arrow) const {
    const int half = height() / 2;
    return arrow == Arrow::Up ? QRect(0, 0, width(), half)
                              : QRect(0, half, width(), height() - half);
}

void SpinButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    for (Arrow arrow : {Arrow::Up, Arrow::Down}) {
        QStyleOptionButton panel;
        panel.initFrom(this);
        panel.rect = ArrowRect(arrow);
        // The pressed arrow is drawn raised again while the pointer is off it, matching the pause
        // in repeating.
        const bool down = pressed_ == arrow && ArrowAt(pointer_) == arrow;
        panel.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        painter.drawPrimitive(QStyle::PE_PanelButtonBevel, panel);

        QStyleOption indicator(panel);
        const int margin = std::max(1, std::min(panel.rect.width(), panel.rect.height()) / 5);
        indicator.rect = panel.rect.adjusted(margin, margin, -margin, -margin);
        painter.drawPrimitive(arrow == Arrow::Up ? QStyle::PE_IndicatorArrowUp
                                                 : QStyle::PE_IndicatorArrowDown,
                              indicator);
    }
}

void SpinButton::Step(Arrow arrow) {
    if (arrow == Arrow::Up) {
        StepUp();
    } else if (arrow == Arrow::Down) {
        StepDown();
    }
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A further press while an arrow is held must not restart the delay or switch arrows.
    if (event->button() != Qt::LeftButton || pressed_ != Arrow::None) {
        return;
    }
    pointer_ = event->position().toPoint();
    pressed_ = ArrowAt(pointer_);
    if (pressed_ == Arrow::None) {
        return;
    }
    update();
    // Started before the step: a Change handler may disable or hide the button, and the StopRepeat
    // that follows must find the timer running to stop it.
    repeat_.start(kRepeatDelay);
    Step(pressed_);
}

void SpinButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (pressed_ != Arrow::None) {
        pointer_ = event->position().toPoint();
        update();
    }
}

void SpinButton::RepeatStep() {
    // The first timeout ends the longer delay, so a held arrow steps at about 0, 400, 480 and 560
    // ms. The timer runs on while the pointer is away, and stepping resumes when it returns.
    repeat_.setInterval(kRepeatInterval);
    // like the system's arrows: no repeat while the pointer is off the arrow it pressed
    if (ArrowAt(pointer_) == pressed_) {
        Step(pressed_);
    }
}

void SpinButton::StopRepeat() {
    repeat_.stop();
    if (pressed_ != Arrow::None) {
        pressed_ = Arrow::None;
        update();
    }
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        StopRepeat();
    }
    // Emitted for any mouse button, after the repeat has stopped, so no repeated step follows a
    // left release.
    emit MouseUp();
}

void SpinButton::wheelEvent(QWheelEvent* event) {
    // Leaves the wheel to the parent widget, so scrolling over the arrows changes no value.
    event->ignore();
}

void SpinButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        StopRepeat(); // a disabled widget never sees the release
    }
    QWidget::changeEvent(event);
}

void SpinButton::hideEvent(QHideEvent* event) {
    // A button hidden while pressed would otherwise go on stepping unseen.
    StopRepeat();
    QWidget::hideEvent(event);
}

// True only when the value changed: a limit already reached gives false, just as an unrelated key
// does.
bool StepByArrowKey(SpinButton& spin, int keyCode) {
    switch (keyCode) {
    case kKeyCodeDown:
        return spin.StepDown();
    case kKeyCodeUp:
        return spin.StepUp();
    default:
        return false;
    }
}

} // namespace widgets

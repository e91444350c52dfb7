#include "widgets/OptionButton.h"

#include "widgets/FocusRules.h"

#include <QFocusEvent>
#include <QPointer>

namespace widgets {

OptionButton::OptionButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
    TrackFocus();
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) {
            GiveTabStopToSelected(this);
            emit Click();
        }
    });
}

void OptionButton::SetSelectedByCodeOnly(bool on) {
    selectedByCodeOnly_ = on;
}

bool OptionButton::event(QEvent* event) {
    // Qt's own access key focuses through animateClick(), with no reason the rules accept.
    if (event->type() == QEvent::Shortcut && isEnabled() && focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::ShortcutFocusReason);
    }
    return QRadioButton::event(event);
}

void OptionButton::focusInEvent(QFocusEvent* event) {
    const bool operatorGave = IsOperatorFocus(this, *event);
    QRadioButton::focusInEvent(event); // Qt gives the group's tab stop to the focused button
    QPointer<OptionButton> self(this);
    if (operatorGave) {
        emit GotFocus();
    }
    if (self) {
        GiveTabStopToSelected(self);
    }
}

void OptionButton::showEvent(QShowEvent* event) {
    QRadioButton::showEvent(event);
    GiveTabStopToSelected(this); // the group may have been completed after the selection
}

void OptionButton::nextCheckState() {
    if (!selectedByCodeOnly_) {
        QRadioButton::nextCheckState();
    }
}

void Select(QAbstractButton* button) {
    if (button) {
        ProgrammaticChange change;
        button->setChecked(true);
        GiveTabStopToSelected(button);
    }
}

} // namespace widgets

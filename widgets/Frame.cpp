/*
 * Sends a group frame's access key to the option button already selected in it, and leaves other
 * events, and frames without a usable selection, to QGroupBox.
 */
#include "widgets/Frame.h"

#include <QAbstractButton>
#include <QEvent>

namespace widgets {
namespace {

// Looks at direct children only. Null when nothing is checked or the checked button is disabled,
// hidden or takes no focus.
QAbstractButton* SelectedOption(const QWidget* frame) {
    for (QAbstractButton* button :
         frame->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->autoExclusive() && button->isChecked() && button->isEnabled() &&
            button->isVisible() && button->focusPolicy() != Qt::NoFocus) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

Frame::Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

bool Frame::event(QEvent* event) {
    // A frame grabs no shortcut but its caption's access key.
    if (event->type() == QEvent::Shortcut && !isCheckable()) {
        if (QAbstractButton* selected = SelectedOption(this)) {
            selected->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QGroupBox::event(event);
}

} // namespace widgets

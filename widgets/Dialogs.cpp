#include "widgets/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

namespace widgets {
namespace {

MessageHook messageHook;
std::function<void()> beepHook;
bool hourglassShown = false;

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void ShowMessage(QWidget* parent, MessageIcon icon, const QString& title, const QString& text) {
    if (messageHook) {
        messageHook(icon, title, text);
        return;
    }
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

void Beep() {
    if (beepHook) {
        beepHook();
        return;
    }
    QApplication::beep();
}

void SetHourglass(bool on) {
    if (on == hourglassShown) {
        return;
    }
    hourglassShown = on;
    // Qt's override cursor is a stack: push once, pop once.
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

bool HourglassShown() {
    return hourglassShown;
}

void SetMessageHookForTest(MessageHook hook) {
    messageHook = std::move(hook);
}

void SetBeepHookForTest(std::function<void()> hook) {
    beepHook = std::move(hook);
}

} // namespace widgets

#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace widgets {

enum class MessageIcon { None, Information, Exclamation, Critical };

// A modal message box with one OK button; returns when the operator has closed it.
void ShowMessage(QWidget* parent, MessageIcon icon, const QString& title, const QString& text);

// The system beep.
void Beep();

// The hourglass pointer, a single on/off state however often it is switched.
void SetHourglass(bool on);
bool HourglassShown();

// Tests see the boxes and beeps instead of the operator.
using MessageHook =
    std::function<void(MessageIcon icon, const QString& title, const QString& text)>;
void SetMessageHookForTest(MessageHook hook); // empty restores the real boxes
void SetBeepHookForTest(std::function<void()> hook);

} // namespace widgets

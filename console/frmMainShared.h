#pragma once

// What the main console's files share: its titles, periods and waits, and small helpers.

#include "link/SSPA_Public.h"
#include "widgets/Dialogs.h"

#include <QLabel>
#include <QString>
#include <chrono>

namespace console::detail {

using SSPA_Public::ProgramTitle;

inline const QString kTitlePrefix = QString("Marvane ") + ProgramTitle;

// The alarm indicator's flash and the polling watchdog.
inline constexpr std::chrono::milliseconds kFlasherPeriod{750};
inline constexpr std::chrono::milliseconds kWatchdogPeriod{4000};
// Busy waits between two exchanges, and around a command the operator asked for.
inline constexpr double kExchangeGapSeconds = 0.05;
inline constexpr double kSenderPauseSeconds = 0.1;
// The polling loop's wait, in which the event loop runs.
inline constexpr double kPollWaitSeconds = 0.05;
// The busy waits before a window opens and after it closes.
inline constexpr double kLaunchPauseSeconds = 0.05;

inline void ShowBox(QWidget* parent, widgets::MessageIcon icon, const QString& text) {
    widgets::ShowMessage(parent, icon, ProgramTitle, text);
}

inline void SetBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace console::detail

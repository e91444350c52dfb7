#pragma once

// What the main console's files share: its titles and small helpers.

#include "link/SSPA_Public.h"
#include "widgets/Dialogs.h"

#include <QLabel>
#include <QString>

namespace console::detail {

using SSPA_Public::ProgramTitle;

inline const QString kTitlePrefix = QString("Marvane ") + ProgramTitle;

inline void ShowBox(QWidget* parent, widgets::MessageIcon icon, const QString& text) {
    widgets::ShowMessage(parent, icon, ProgramTitle, text);
}

inline void SetBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace console::detail

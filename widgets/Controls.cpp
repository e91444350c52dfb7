#include "widgets/Controls.h"

#include <QLabel>
#include <QPalette>

namespace widgets {

QColor ToColour(SSPA_Public::Rgb colour) {
    return {colour.red, colour.green, colour.blue};
}

void SetBackColour(QWidget* control, SSPA_Public::Rgb colour) {
    if (!control) {
        return;
    }
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, ToColour(colour));
        palette.setColor(group, QPalette::Button, ToColour(colour));
    }
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

SSPA_Public::Rgb BackColour(const QWidget* control) {
    if (!control) {
        return {0, 0, 0};
    }
    const QColor colour = control->palette().color(QPalette::Active, QPalette::Window);
    return {colour.red(), colour.green(), colour.blue()};
}

QString StripAccessKey(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size()) {
            ++i; // "&x" shows x, "&&" shows &
        }
        shown.append(caption.at(i));
    }
    return shown;
}

void SetCaption(QLabel* label, const QString& caption, QWidget* buddy) {
    if (!label) {
        return;
    }
    label->setBuddy(buddy);
    label->setText(buddy ? caption : StripAccessKey(caption));
}

} // namespace widgets

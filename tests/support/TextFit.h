#pragma once

// Finds the texts a window shows clipped: every control shown in it whose text (or widest text,
// for a readout) is wider than the room the control has for it, in the control's own font.

#include "widgets/TextFit.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace test {

// The control's object name, else its class.
inline QString ControlName(const QWidget* control) {
    return control->objectName().isEmpty() ? QString(control->metaObject()->className())
                                           : control->objectName();
}

// One line per clipped text: the control's name, the text and both widths in pixels.
inline QStringList ClippedTexts(const QWidget& window) {
    QStringList clipped;
    auto check = [&](const QWidget* control, const QString& text) {
        if (!widgets::TextFits(control, control->font(), text)) {
            const QFontMetricsF metrics(control->font(), control);
            clipped << QString("%1 \"%2\": %3 px in %4 px")
                           .arg(ControlName(control), text)
                           .arg(metrics.horizontalAdvance(text))
                           .arg(widgets::TextRoom(control, control->font()).value_or(-1));
        }
    };
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window)) {
            continue;
        }
        if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
            // Qt sizes each tab to its text; too many for the bar would hide some behind arrows.
            const QRect last = tabs->count() ? tabs->tabRect(tabs->count() - 1) : QRect();
            if (last.right() >= tabs->width()) {
                clipped << QString("%1: tabs %2 px in %3 px")
                               .arg(ControlName(tabs))
                               .arg(last.right() + 1)
                               .arg(tabs->width());
            }
            continue;
        }
        const QString shown = widgets::ShownText(control);
        check(control, shown);
        const QString widest = widgets::WidestText(control);
        if (widest != shown) {
            check(control, widest);
        }
    }
    return clipped;
}

} // namespace test

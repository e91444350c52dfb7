/*
 * Keeps an alarm's state as the colour of a push button and paints it. Lamp has no colour field:
 * SetColour writes to the widget, Colour reads it back for the comparison, and paintEvent fills
 * from the palette.
 */
#include "alarms/Lamp.h"

#include "widgets/CommandButtons.h"
#include "widgets/Controls.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace alarms {

WindowButton::WindowButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    widgets::MakeCommandButton(this);
}

Lamp::Lamp(QWidget* parent) : WindowButton(QString(), parent) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    SetColour(SSPA_Public::StatusGreen);
}

void Lamp::SetColour(SSPA_Public::Rgb colour) {
    const SSPA_Public::Rgb now = Colour();
    // Equal colours are not enough to return early: without autoFillBackground the call still goes
    // on to SetBackColour.
    if (now.red == colour.red && now.green == colour.green && now.blue == colour.blue &&
        autoFillBackground()) {
        return; // a refresh that changes nothing repaints nothing
    }
    widgets::SetBackColour(this, colour);
    update();
}

SSPA_Public::Rgb Lamp::Colour() const {
    return widgets::BackColour(this);
}

// Drawn by hand: the style would grey a lamp inside a disabled frame and draw its own gradient.
void Lamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    const QBrush fill(colours.color(QPalette::Active, QPalette::Button));
    qDrawWinButton(&painter, rect(), colours, isDown(), &fill);
    painter.setPen(colours.color(QPalette::Active, QPalette::ButtonText));
    painter.setFont(font());
    // Leaves out the two-pixel bevel on each side: a lamp of 40 by 20 has 36 by 16 for its letter.
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // One pixel further in than the text area, so the focus line stays clear of the bevel.
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace alarms

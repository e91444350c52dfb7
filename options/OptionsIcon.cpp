#include "options/OptionsIcon.h"

#include "widgets/Icons.h"

#include <QPainter>

namespace options {
namespace {

// Colours of the 16-colour palette.
const QColor kBlack(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);

// A small window on the screen: a blue title bar over a white client area, black edged.
void DrawWindow(QPainter& painter, const QRect& area, int titleHeight) {
    painter.fillRect(area, kBlack);
    const QRect inside = area.adjusted(1, 1, -1, -1);
    painter.fillRect(inside, kWhite);
    painter.fillRect(QRect(inside.topLeft(), QSize(inside.width(), titleHeight)), kBlue);
}

// The monitor, its screen with two windows, the stand and the base unit, drawn on a 32-pixel
// grid or, with fewer details, on a 16-pixel one.
void DrawComputer(QPainter& painter, bool large) {
    const auto edged = [&](const QRect& area, const QColor& fill) {
        painter.fillRect(area, kBlack);
        painter.fillRect(area.adjusted(1, 1, -1, -1), fill);
    };
    if (large) {
        edged(QRect(3, 1, 26, 21), kSilver);
        painter.fillRect(QRect(5, 3, 22, 16), kGrey);
        painter.fillRect(QRect(6, 4, 20, 14), kTeal);
        DrawWindow(painter, QRect(7, 5, 11, 8), 2);
        DrawWindow(painter, QRect(13, 9, 11, 8), 2);
        painter.fillRect(QRect(12, 22, 8, 2), kGrey);
        edged(QRect(2, 24, 28, 6), kSilver);
        painter.fillRect(QRect(5, 26, 8, 2), kNavy);  // the drive slot
        painter.fillRect(QRect(24, 26, 3, 2), kGrey); // the power button
    } else {
        edged(QRect(1, 0, 14, 11), kSilver);
        painter.fillRect(QRect(3, 2, 10, 7), kTeal);
        DrawWindow(painter, QRect(3, 2, 6, 5), 1);
        DrawWindow(painter, QRect(7, 4, 6, 5), 1);
        painter.fillRect(QRect(6, 11, 4, 1), kGrey);
        edged(QRect(0, 12, 16, 4), kSilver);
        painter.fillRect(QRect(2, 13, 4, 2), kNavy);
    }
}

} // namespace

QIcon ComputerIcon() {
    return widgets::IconOf(DrawComputer);
}

} // namespace options

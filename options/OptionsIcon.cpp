#include "options/OptionsIcon.h"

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

// A small window on the screen: a blue title bar over a white client area.
void DrawWindow(QPainter& painter, const QRect& area) {
    painter.fillRect(area, kWhite);
    painter.fillRect(QRect(area.left(), area.top(), area.width(), 2), kBlue);
    painter.setPen(kBlack);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

} // namespace

QPixmap ComputerImage(int side) {
    if (side <= 0) {
        return {};
    }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        // the monitor: a silver case around a teal screen
        painter.fillRect(QRect(3, 1, 26, 21), kSilver);
        painter.setPen(kBlack);
        painter.drawRect(QRect(3, 1, 25, 20));
        painter.fillRect(QRect(6, 4, 20, 14), kTeal);
        painter.setPen(kGrey);
        painter.drawRect(QRect(5, 3, 21, 15));
        DrawWindow(painter, QRect(7, 5, 11, 8));
        DrawWindow(painter, QRect(13, 9, 11, 8));
        // the stand and the base unit
        painter.fillRect(QRect(12, 22, 8, 2), kGrey);
        painter.fillRect(QRect(2, 24, 28, 6), kSilver);
        painter.setPen(kBlack);
        painter.drawRect(QRect(2, 24, 27, 5));
        painter.fillRect(QRect(5, 26, 8, 2), kNavy);  // the drive slot
        painter.fillRect(QRect(24, 26, 3, 2), kGrey); // the power button
    }
    return side == 32 ? pixmap
                      : pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QIcon ComputerIcon() {
    QIcon icon;
    icon.addPixmap(ComputerImage(32));
    icon.addPixmap(ComputerImage(16));
    return icon;
}

} // namespace options

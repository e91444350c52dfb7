#include "widgets/Icons.h"

#include <QPainter>
#include <algorithm>

namespace widgets {
namespace {

const QColor kBlack(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);

// A triangle pointing right, black edged, drawn row by row so that its halves mirror each other:
// its left side on column left from row top to row bottom, its tip on column tip.
void DrawTriangle(QPainter& painter, int left, int top, int bottom, int tip) {
    const int half = (bottom - top) / 2; // rows from the top to the middle, less one
    const auto right = [&](int d) { return left + (d * (tip - left) + half / 2) / half; };
    for (int y = top; y <= bottom; ++y) {
        const int d = std::min(y - top, bottom - y);
        const int edge = d == 0 ? left : right(d - 1) + 1;
        painter.fillRect(QRect(QPoint(left, y), QPoint(right(d), y)), kBlack);
        if (d > 0 && edge > left + 1) {
            painter.fillRect(QRect(QPoint(left + 1, y), QPoint(edge - 1, y)), kYellow);
        }
    }
}

void DrawAmplifier(QPainter& painter, bool large) {
    const int side = large ? 32 : 16;
    const int middle = side / 2 - 1; // the upper of the two middle rows
    const int left = large ? 6 : 3;
    const int tip = large ? 25 : 12;
    painter.fillRect(QRect(0, middle, left, 2), kNavy);
    painter.fillRect(QRect(tip + 1, middle, side - tip - 1, 2), kNavy);
    DrawTriangle(painter, left, large ? 3 : 1, large ? 28 : 14, tip);
}

} // namespace

QPixmap IconImage(IconDrawing draw, int side) {
    if (side <= 0) {
        return {};
    }
    const bool large = side > 16;
    const int grid = large ? 32 : 16;
    QPixmap pixmap(grid, grid);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        draw(painter, large);
    }
    return side == grid ? pixmap
                        : pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QIcon IconOf(IconDrawing draw) {
    QIcon icon;
    icon.addPixmap(IconImage(draw, 32));
    icon.addPixmap(IconImage(draw, 16));
    return icon;
}

QPixmap ApplicationImage(int side) {
    return IconImage(DrawAmplifier, side);
}

QIcon ApplicationIcon() {
    return IconOf(DrawAmplifier);
}

} // namespace widgets

/*
 * Paints two status pictures from vector shapes at whatever size is asked: a red warning triangle
 * with a white exclamation mark, and a yellow smiling face. Both functions hand their shapes to
 * one helper, which prepares a transparent pixmap, maps a 100 x 100 drawing square onto it and
 * then runs the shapes. Coordinates are therefore in those units and not in pixels. Nothing is
 * cached, so each call paints afresh.
 */
#include "console/AlarmImages.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace console {
namespace {

constexpr int kMaxSide = 4096;

// A transparent pixmap and a painter on it scaled to a 100 x 100 square in its middle.
template <typename Draw> QPixmap Drawn(const QSize& size, Draw draw) {
    // An empty or negative size yields a null pixmap, and the drawing function is not called.
    if (size.width() <= 0 || size.height() <= 0) {
        return {};
    }
    // Each side is capped separately, so 5000 x 200 becomes 4096 x 200 and the result can be
    // smaller than asked.
    const QSize held(std::min(size.width(), kMaxSide), std::min(size.height(), kMaxSide));
    QPixmap pixmap(held);
    // A new QPixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(held.width(), held.height());
    // The shift comes before the scaling, so it is in pixels. For 300 x 200 the side is 200, the
    // shift 50 and the scale 2, which puts the point (50, 50) at pixel (150, 100), the centre.
    painter.translate((held.width() - side) / 2, (held.height() - side) / 2);
    painter.scale(side / 100, side / 100);
    draw(painter);
    return pixmap;
}

} // namespace

QPixmap AlarmImage(const QSize& size) {
    return Drawn(size, [](QPainter& painter) {
        QPainterPath triangle;
        triangle.moveTo(50, 5);
        triangle.lineTo(96, 90);
        triangle.lineTo(4, 90);
        triangle.closeSubpath();
        painter.setPen(QPen(QColor(128, 0, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QColor(220, 0, 0));
        painter.drawPath(triangle);

        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        QPainterPath bar;
        bar.moveTo(44, 30);
        bar.lineTo(56, 30);
        bar.lineTo(53, 66);
        bar.lineTo(47, 66);
        bar.closeSubpath();
        painter.drawPath(bar);
        painter.drawEllipse(QPointF(50, 77), 6, 6);
    });
}

QPixmap OkImage(const QSize& size) {
    return Drawn(size, [](QPainter& painter) {
        painter.setPen(QPen(QColor(96, 72, 0), 4));
        painter.setBrush(QColor(255, 220, 0));
        painter.drawEllipse(QPointF(50, 50), 46, 46);

        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 30, 0));
        painter.drawEllipse(QPointF(35, 38), 6, 9);
        painter.drawEllipse(QPointF(65, 38), 6, 9);

        painter.setPen(QPen(QColor(40, 30, 0), 6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, with negative values going clockwise.
        // The arc starts 20 degrees below the right-hand side and sweeps 140 degrees through the
        // bottom, which makes the smile.
        painter.drawArc(QRectF(24, 30, 52, 46), -20 * 16, -140 * 16);
    });
}

} // namespace console

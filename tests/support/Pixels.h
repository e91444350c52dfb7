#pragma once

// Looking at what a control draws.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace test {

// The darkest pixel the control draws: for a label on a light ground, its text colour.
inline QColor DarkestPixel(QWidget* control) {
    const QImage image = control->grab().toImage();
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.lightness() < darkest.lightness()) {
                darkest = colour;
            }
        }
    }
    return darkest;
}

} // namespace test

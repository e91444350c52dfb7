#pragma once

// The two images of the alarm indicator, drawn at the size the layout gives them.

#include <QPixmap>
#include <QSize>

namespace console {

// A red warning triangle with a white exclamation mark, on a transparent background.
QPixmap AlarmImage(const QSize& size);
// A yellow smiley face, on a transparent background.
QPixmap OkImage(const QSize& size);

// Both give a null pixmap for an empty size and are held within 4096 pixels a side.

} // namespace console

#pragma once

// Window icons drawn by hand in the colours of the 16-colour palette, at the two sizes a window
// icon has, and the application's own icon, which every window shows that has none of its own.

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace widgets {

// Draws an icon on a 32-pixel grid or, with fewer details, on a 16-pixel one.
using IconDrawing = void (*)(QPainter& painter, bool large);

// The drawing at side x side pixels, without smoothing: the 16-pixel grid up to 16 pixels, the
// 32-pixel one above. Null for a side of 0 or less.
QPixmap IconImage(IconDrawing draw, int side);
// Its 32 x 32 and 16 x 16 images.
QIcon IconOf(IconDrawing draw);

// The application: an amplifier, a triangle between its input and output leads.
QPixmap ApplicationImage(int side);
QIcon ApplicationIcon();

} // namespace widgets

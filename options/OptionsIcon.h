#pragma once

// The options window's icon: a desktop computer whose screen shows two small windows.

#include <QIcon>
#include <QPixmap>

namespace options {

// Drawn at side x side pixels in colours of the 16-colour palette, without smoothing.
QPixmap ComputerImage(int side);
// The 32 x 32 and 16 x 16 images.
QIcon ComputerIcon();

} // namespace options

#pragma once

// The options window's icon: a desktop computer whose screen shows two small windows.

#include <QIcon>

namespace options {

// The 32 x 32 and 16 x 16 images, drawn in colours of the 16-colour palette without smoothing.
QIcon ComputerIcon();

} // namespace options

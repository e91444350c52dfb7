#pragma once

// The face the windows are drawn in. Their layout was designed for a narrow sans-serif; Liberation
// Sans (metric-compatible with Arial), Arial and Helvetica keep its proportions, and the system's
// sans-serif (DejaVu Sans on Debian, a fifth wider) is the last resort.

#include <QFont>
#include <QStringList>

namespace widgets {

// The faces asked for, first choice first; the system's sans-serif stands behind them.
QStringList DesignFaceFamilies();

// base in the design face: its size and style kept, the families above, and the sans-serif
// style hint that picks the system's sans-serif when none of them is installed.
QFont DesignFont(const QFont& base);

// Makes the design face the application's font; call it before any window is built.
void UseDesignFace();

} // namespace widgets

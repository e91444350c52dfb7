#include "widgets/Watchdog.h"

#include <QWidget>

namespace widgets {

void ShowAgainModeless(QWidget& window) {
    window.hide();
    // while hidden: Qt applies a modality change to a shown window only at its next show
    window.setWindowModality(Qt::NonModal);
    window.show();
}

} // namespace widgets

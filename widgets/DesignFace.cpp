/*
 * Changes the families and the style hint of a copy of the base font, so the application's font
 * size is kept.
 */
#include "widgets/DesignFace.h"

#include <QApplication>

namespace widgets {

QStringList DesignFaceFamilies() {
    return {"Liberation Sans", "Arial", "Helvetica"};
}

QFont DesignFont(const QFont& base) {
    QFont font = base;
    font.setFamilies(DesignFaceFamilies());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void UseDesignFace() {
    QApplication::setFont(DesignFont(QApplication::font()));
}

} // namespace widgets

// The face the windows are drawn in: the design's proportions first, the system's sans-serif last.

#include "widgets/DesignFace.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QWidget>
#include <gtest/gtest.h>

namespace widgets {
namespace {

TEST(DesignFace, AsksForTheDesignProportionsThenTheSystemSansSerif) {
    QFont base("DejaVu Sans", 11);
    base.setItalic(true);
    const QFont font = DesignFont(base);
    EXPECT_EQ(font.families(), (QStringList{"Liberation Sans", "Arial", "Helvetica"}));
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    EXPECT_EQ(font.pointSizeF(), 11);
    EXPECT_TRUE(font.italic());

    const QString resolved = QFontInfo(font).family();
    if (QFontDatabase::hasFamily("Liberation Sans")) {
        EXPECT_EQ(resolved, "Liberation Sans");
        // metric-compatible with Arial, narrower than DejaVu Sans: the reason it is asked for
        EXPECT_LT(QFontMetricsF(font).horizontalAdvance("-99.9 dBm"),
                  0.95 * QFontMetricsF(QFont("DejaVu Sans", 11)).horizontalAdvance("-99.9 dBm"));
    }
    // None of the three installed: the system's sans-serif (DejaVu Sans on Debian).
    QFont missing = font;
    missing.setFamilies({"No Such Face One", "No Such Face Two"});
    QFont systemSans("sans-serif");
    systemSans.setStyleHint(QFont::SansSerif);
    EXPECT_EQ(QFontInfo(missing).family(), QFontInfo(systemSans).family());
}

TEST(DesignFace, BecomesTheApplicationFont) {
    const QFont before = QApplication::font();
    UseDesignFace();
    EXPECT_EQ(QApplication::font().families(), DesignFaceFamilies());
    EXPECT_EQ(QApplication::font().pointSizeF(), before.pointSizeF());
    QWidget widget;
    EXPECT_EQ(widget.font().families(), DesignFaceFamilies());
    QApplication::setFont(before);
}

} // namespace
} // namespace widgets

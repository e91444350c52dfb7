// The application's icon, drawn at both sizes of a window icon.

#include "widgets/Icons.h"

#include <QImage>
#include <gtest/gtest.h>

namespace widgets {
namespace {

// Points picked from the two drawings: the corner, the triangle's fill and edge, the leads.
TEST(ApplicationIcon, IsTheAmplifierAtBothSizes) {
    struct Point {
        int side;
        QPoint at;
        QColor colour; // invalid: transparent
    };
    const QColor yellow(255, 255, 0);
    const QColor navy(0, 0, 128);
    const QColor black(0, 0, 0);
    const Point points[] = {
        {32, {0, 0}, {}},     {32, {31, 31}, {}},   {32, {12, 16}, yellow}, {32, {6, 16}, black},
        {32, {2, 15}, navy},  {32, {29, 16}, navy}, {32, {20, 6}, {}},      {16, {0, 0}, {}},
        {16, {6, 8}, yellow}, {16, {3, 8}, black},  {16, {1, 7}, navy},     {16, {14, 8}, navy},
        {16, {10, 2}, {}},
    };
    for (const Point& p : points) {
        const QImage image = ApplicationImage(p.side).toImage();
        ASSERT_EQ(image.size(), QSize(p.side, p.side));
        const QColor shown = image.pixelColor(p.at);
        if (!p.colour.isValid()) {
            EXPECT_EQ(shown.alpha(), 0) << p.side << " at " << p.at.x() << "," << p.at.y();
        } else {
            EXPECT_EQ(shown.rgba(), p.colour.rgba())
                << p.side << " at " << p.at.x() << "," << p.at.y();
        }
    }

    // its halves mirror each other
    for (int side : {32, 16}) {
        const QImage image = ApplicationImage(side).toImage();
        EXPECT_EQ(image, image.mirrored(false, true)) << side;
    }

    const QIcon icon = ApplicationIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{32, 32}, {16, 16}}));
    EXPECT_TRUE(ApplicationImage(0).isNull());
    EXPECT_EQ(ApplicationImage(48).size(), QSize(48, 48));
}

} // namespace
} // namespace widgets

// The alarm indicator's two images.

#include "console/AlarmImages.h"

#include <QImage>
#include <gtest/gtest.h>

namespace console {
namespace {

// Draws both images at 41 by 41 pixels and samples a transparent corner and points inside the
// shapes, with colour ranges instead of exact values, then tries sizes that cannot be drawn as
// asked.
TEST(AlarmImages, DrawnAtTheSizeGiven) {
    const QImage alarm = AlarmImage(QSize(41, 41)).toImage();
    ASSERT_EQ(alarm.size(), QSize(41, 41));
    EXPECT_EQ(alarm.pixelColor(0, 0).alpha(), 0);
    const QColor triangle = alarm.pixelColor(12, 34);
    EXPECT_GT(triangle.red(), 150);
    EXPECT_LT(triangle.green(), 60);
    const QColor mark = alarm.pixelColor(20, 20); // the exclamation mark's bar
    EXPECT_GT(mark.green(), 200);
    EXPECT_GT(mark.blue(), 200);

    const QImage ok = OkImage(QSize(41, 41)).toImage();
    ASSERT_EQ(ok.size(), QSize(41, 41));
    EXPECT_EQ(ok.pixelColor(0, 0).alpha(), 0);
    const QColor face = ok.pixelColor(20, 8);
    EXPECT_GT(face.red(), 200);
    EXPECT_GT(face.green(), 180);
    EXPECT_LT(face.blue(), 60);

    EXPECT_TRUE(AlarmImage(QSize(0, 0)).isNull());
    EXPECT_TRUE(OkImage(QSize(-5, 10)).isNull());
    // Each side is limited separately: the width comes down to 4096 while the height of 3 stays.
    EXPECT_EQ(OkImage(QSize(100000, 3)).size(), QSize(4096, 3));
}

} // namespace
} // namespace console

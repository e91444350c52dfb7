// Status colours that must show whatever the enabled state, captions and the alarm images.

#include "console/Controls.h"
#include "console/AlarmImages.h"
#include "tests/console/Windows.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace console {
namespace {

// Checks the console's control helpers on real widgets and its two alarm images pixel by pixel.
// Colours are judged both by the palette and by what is drawn, since a disabled widget paints from
// a different palette group. Captions are checked as plain text and then on a label, with and
// without a partner control.
TEST(Controls, BackColourShowsInADisabledFrame) {
    QWidget window;
    window.resize(200, 100);
    auto* frame = new QGroupBox("SSPA Status", &window);
    frame->setGeometry(0, 0, 200, 100);
    auto* label = new QLabel(frame);
    label->setGeometry(20, 30, 80, 30);
    SetBackColour(label, SSPA_Public::StatusOrange);
    label->setEnabled(false); // the controller's state labels are disabled from design on
    frame->setEnabled(false);
    ASSERT_TRUE(test::ShowActive(window));

    const QColor orange = ToColour(SSPA_Public::StatusOrange);
    // The middle of the 80 by 30 label, which has no text that could cover the background.
    EXPECT_EQ(label->grab().toImage().pixelColor(40, 15), orange);
    // All three groups need the colour; with Disabled left out, the label would turn grey as soon
    // as its frame was disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(label->palette().color(group, QPalette::Window), orange);
    }
    const SSPA_Public::Rgb back = BackColour(label);
    EXPECT_EQ((std::array{back.red, back.green, back.blue}), (std::array{255, 128, 0}));
}

TEST(Controls, CaptionsAndAccessKeys) {
    struct Case {
        const char* caption;
        const char* shown;
    };
    // A single "&" before a character goes, a doubled one becomes one, and one at the very end
    // stays because it marks nothing.
    const Case cases[] = {
        {"C&onnection Address:", "Connection Address:"},
        {"Gain Adjust (dB):", "Gain Adjust (dB):"},
        {"Tom && Jerry", "Tom & Jerry"},
        {"trailing &", "trailing &"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripAccessKey(c.caption), c.shown) << c.caption;
    }

    QLabel label;
    QLineEdit box;
    SetCaption(&label, "C&onnection Address:", &box);
    EXPECT_EQ(label.text(), "C&onnection Address:");
    EXPECT_EQ(label.buddy(), &box);
    // A QLabel treats "&" as an access key only while it has a buddy. Without one the mark is
    // removed from the text, and the earlier buddy is cleared too.
    SetCaption(&label, "C&onnection Address:");
    EXPECT_EQ(label.text(), "Connection Address:");
    EXPECT_EQ(label.buddy(), nullptr);
}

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

    // A side of zero or less gives a null image, while one that is too long is cut to 4096.
    EXPECT_TRUE(AlarmImage(QSize(0, 0)).isNull());
    EXPECT_TRUE(OkImage(QSize(-5, 10)).isNull());
    EXPECT_EQ(OkImage(QSize(100000, 3)).size(), QSize(4096, 3));
}

} // namespace
} // namespace console

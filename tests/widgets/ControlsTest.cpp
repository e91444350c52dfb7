// Status colours that must show whatever the enabled state, and captions.

#include "widgets/Controls.h"
#include "tests/support/Windows.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace widgets {
namespace {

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
    EXPECT_EQ(label->grab().toImage().pixelColor(40, 15), orange);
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
    SetCaption(&label, "C&onnection Address:");
    EXPECT_EQ(label.text(), "Connection Address:");
    EXPECT_EQ(label.buddy(), nullptr);
}

} // namespace
} // namespace widgets

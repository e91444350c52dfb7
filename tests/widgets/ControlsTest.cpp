// Status colours that must show whatever the enabled state, and captions.

#include "widgets/Controls.h"
#include "tests/support/Pixels.h"
#include "tests/support/Windows.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace widgets {
namespace {

// Checks the control helpers on real widgets: a back colour that fills every palette group, label
// text that keeps its colour while only the frame is disabled, and captions with access keys. The
// two colour tests show the window first and compare drawn pixels as well as palette values, so
// they prove what the operator sees. The caption test works on widgets that are never shown.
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
    // The label is 80 by 30 and has no text, so the point at its centre can only be background.
    EXPECT_EQ(label->grab().toImage().pixelColor(40, 15), orange);
    // Qt picks the palette group from the enabled state and the window's activation, so a colour
    // set in one group only would vanish as soon as either changed.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(label->palette().color(group, QPalette::Window), orange);
    }
    const SSPA_Public::Rgb back = BackColour(label);
    EXPECT_EQ((std::array{back.red, back.green, back.blue}), (std::array{255, 128, 0}));
}

TEST(Controls, LabelKeptEnabledInADisabledFrameKeepsItsColours) {
    QWidget window;
    window.resize(240, 100);
    auto* frame = new QGroupBox("Path A SSPA Selection", &window);
    frame->setGeometry(0, 0, 240, 100);
    auto* label = new QLabel("UNKNOWN", frame);
    label->setGeometry(20, 30, 200, 50);
    // Large bold strokes are several pixels wide, so their inside has the exact text colour and
    // not only antialiased blends of it.
    label->setFont(QFont("DejaVu Sans", 20, QFont::Bold));
    const QColor normal = label->palette().color(QPalette::Active, QPalette::WindowText);
    const QColor greyed = label->palette().color(QPalette::Disabled, QPalette::WindowText);
    // If both colours were equal, every step below would pass whichever was drawn.
    ASSERT_NE(normal, greyed);
    KeepColoursInDisabledFrame(label);
    KeepColoursInDisabledFrame(label); // once is enough; twice changes nothing
    ASSERT_TRUE(test::ShowActive(window));

    // One label through the changes the console makes, in this order: the label's own flag can
    // change while its frame is disabled, and Qt tells the label nothing then.
    struct Step {
        const char* what;
        bool frameEnabled;
        bool labelEnabled;
        // Equals labelEnabled in every step: only the label's own flag may grey the text, never
        // the frame's.
        bool drawnNormal;
    };
    const Step steps[] = {
        {"both enabled", true, true, true},
        {"automatic mode: the frame disabled", false, true, true},
        {"remote lockout as well: the label disabled", false, false, false},
        {"lockout over, still automatic", false, true, true},
        {"manual mode", true, true, true},
        {"lockout in manual mode", true, false, false},
        {"and automatic mode", false, false, false},
        {"disconnected and connected in manual mode", true, true, true},
    };
    for (const Step& step : steps) {
        frame->setEnabled(step.frameEnabled);
        label->setEnabled(step.labelEnabled);
        EXPECT_EQ(test::DarkestPixel(label), step.drawnNormal ? normal : greyed) << step.what;
    }
}

TEST(Controls, CaptionsAndAccessKeys) {
    struct Case {
        const char* caption;
        const char* shown;
    };
    // A doubled ampersand stands for one literal ampersand, and one at the very end has no letter
    // to mark, so it stays.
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
    // With a buddy the ampersand stays in the text, because QLabel turns it into the access key.
    // Without one QLabel would draw it literally, so the second call must strip it and also drop
    // the old buddy.
    SetCaption(&label, "C&onnection Address:", &box);
    EXPECT_EQ(label.text(), "C&onnection Address:");
    EXPECT_EQ(label.buddy(), &box);
    SetCaption(&label, "C&onnection Address:");
    EXPECT_EQ(label.text(), "Connection Address:");
    EXPECT_EQ(label.buddy(), nullptr);
}

} // namespace
} // namespace widgets

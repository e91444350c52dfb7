// The spin button holds the value of a numeric entry: Change only on a real change, values held
// within Min..Max, one MouseUp per release, never the focus, no wheel.

#include "widgets/SpinButton.h"
#include "tests/support/Windows.h"
#include "widgets/EntryBox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWheelEvent>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace widgets {
namespace {

using test::ShowActive;

// Drives a spin button through its setters, step calls, arrow keys and real mouse events, and
// checks the value together with the signals sent. A table test covers the value rules on a bare
// button with no window; a fixture then puts the button beside an entry box in an active window
// for focus, repeat, wheel and painting. Both load their range and starting value through the same
// helper. Signal spies are created only after the starting value is set, because setting it can
// itself send Change.
struct Setting {
    int min, max, increment, value;
};

// The value goes in last. Set earlier, it would be held within the bounds of the moment, and a
// start such as -100 could be lost before Min reaches -200.
void Apply(SpinButton& spin, const Setting& setting) {
    spin.SetMin(setting.min);
    spin.SetMax(setting.max);
    spin.SetIncrement(setting.increment);
    spin.SetValue(setting.value);
}

TEST(SpinButton, ChangesOnlyOnARealChangeAndHoldsTheBounds) {
    struct Case {
        const char* name;
        Setting start;
        // Step calls report whether they moved the value. Cases that expect no step return the
        // negated report, so true means success throughout the table.
        std::function<bool(SpinButton&)> act; // returns what a step reported, else true
        int value;
        int changes;
    };
    // Steps are cut at the bounds rather than refused: -1 + 2 = 1 stops at 0, -199 - 2 = -201
    // stops at -200, and 998 + 5 = 1003 stops at 1000. Such a shortened step still counts as one
    // change. From INT_MAX - 1 a step of 5 would leave the int range, so the bound has to be
    // checked without forming that sum in an int.
    const Case cases[] = {
        {"a new value",
         {-200, 0, 2, -100},
         [](SpinButton& s) {
             s.SetValue(-50);
             return true;
         },
         -50,
         1},
        {"the same value",
         {-200, 0, 2, -100},
         [](SpinButton& s) {
             s.SetValue(-100);
             return true;
         },
         -100,
         0},
        {"above Max is held at Max",
         {0, 31, 1, 20},
         [](SpinButton& s) {
             s.SetValue(45);
             return true;
         },
         31,
         1},
        {"at Max, above Max changes nothing",
         {0, 31, 1, 31},
         [](SpinButton& s) {
             // 45 is held to 31 before the comparison with the present value, so there is no
             // change to report.
             s.SetValue(45);
             return true;
         },
         31,
         0},
        {"below Min is held at Min",
         {0, 31, 1, 5},
         [](SpinButton& s) {
             s.SetValue(-3);
             return true;
         },
         0,
         1},
        {"a Min above the value raises it",
         {0, 31, 1, 5},
         [](SpinButton& s) {
             // Moving a bound past the value carries the value along, from 5 to 10, and sends
             // Change as a direct set would.
             s.SetMin(10);
             return true;
         },
         10,
         1},
        {"a Max below the value lowers it",
         {0, 31, 1, 20},
         [](SpinButton& s) {
             s.SetMax(10);
             return true;
         },
         10,
         1},
        {"up from an odd tenth stops at Max",
         {-200, 0, 2, -1},
         [](SpinButton& s) { return s.StepUp(); },
         0,
         1},
        {"down from an odd tenth stops at Min",
         {-200, 0, 2, -199},
         [](SpinButton& s) { return s.StepDown(); },
         -200,
         1},
        {"up at Max is no step", {0, 31, 1, 31}, [](SpinButton& s) { return !s.StepUp(); }, 31, 0},
        {"down at Min is no step",
         {-5, 1000, 5, -5},
         [](SpinButton& s) { return !s.StepDown(); },
         -5,
         0},
        {"a step near the int range does not overflow",
         {0, INT_MAX, 5, INT_MAX - 1},
         [](SpinButton& s) { return s.StepUp(); },
         INT_MAX,
         1},
        {"an increment below 1 steps by 1",
         {0, 31, 0, 3},
         [](SpinButton& s) { return s.StepUp(); },
         4,
         1},
        // the arrow keys of the paired box step as the arrows do
        {"the Up arrow key stops at Max",
         {-5, 1000, 5, 998},
         [](SpinButton& s) { return StepByArrowKey(s, kKeyCodeUp); },
         1000,
         1},
        {"the Down arrow key stops at Min",
         {-5, 1000, 5, -3},
         [](SpinButton& s) { return StepByArrowKey(s, kKeyCodeDown); },
         -5,
         1},
        {"the Up arrow key at Max is no step",
         {0, 31, 1, 31},
         [](SpinButton& s) { return !StepByArrowKey(s, kKeyCodeUp); },
         31,
         0},
        {"other keys do nothing",
         {0, 31, 1, 7},
         [](SpinButton& s) { return !StepByArrowKey(s, 37) && !StepByArrowKey(s, 39); },
         7,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpinButton spin;
        Apply(spin, c.start);
        // Created after Apply, so only changes made by the act itself are counted.
        QSignalSpy changes(&spin, &SpinButton::Change);
        EXPECT_TRUE(c.act(spin));
        EXPECT_EQ(spin.Value(), c.value);
        EXPECT_EQ(changes.count(), c.changes);
    }
}

// Puts the button directly to the right of an entry box, as a numeric entry pair. The box holds
// the keyboard focus when each test begins, so a click that took it would show.
class SpinButtonMouse : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 100);
        box = new EntryBox(&window);
        box->setGeometry(10, 10, 60, 22);
        spin = new SpinButton(&window);
        spin->setGeometry(70, 10, 16, 22);
        Apply(*spin, {-200, 0, 2, -100});
        // Focus is given only within an active window; without this the focus checks would fail
        // for reasons unrelated to the button.
        ASSERT_TRUE(ShowActive(window));
        box->setFocus();
    }
    // The button is 22 pixels high, so y = 5 lies in the upper arrow's half and y = 16 in the
    // lower one's.
    QPoint Up() const { return {8, 5}; }
    QPoint Down() const { return {8, 16}; }

    // The window owns the box and the button as their parent and deletes them; the pointers below
    // only refer to them.
    QWidget window;
    EntryBox* box = nullptr;
    SpinButton* spin = nullptr;
};

TEST_F(SpinButtonMouse, ArrowsStepByIncrementWithOneMouseUpPerRelease) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        bool up;
        int start, value, changes;
    };
    const Case cases[] = {
        {"up", Qt::LeftButton, true, -100, -98, 1},
        {"down", Qt::LeftButton, false, -100, -102, 1},
        {"up at Max", Qt::LeftButton, true, 0, 0, 0},
        {"up from an odd value", Qt::LeftButton, true, -1, 0, 1},
        {"the right button only releases", Qt::RightButton, true, -100, -100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the spies exist, so moving from one case's value to the next is not counted.
        spin->SetValue(c.start);
        QSignalSpy changes(spin, &SpinButton::Change);
        QSignalSpy mouseUps(spin, &SpinButton::MouseUp);
        QTest::mouseClick(spin, c.button, Qt::NoModifier, c.up ? Up() : Down());
        EXPECT_EQ(spin->Value(), c.value);
        EXPECT_EQ(changes.count(), c.changes);
        // MouseUp follows the release and not the step: it comes once even at Max, where nothing
        // changed, and for the right button, which does not step.
        EXPECT_EQ(mouseUps.count(), 1);
        EXPECT_EQ(QApplication::focusWidget(), box); // the box keeps the focus
    }
}

TEST_F(SpinButtonMouse, HeldArrowRepeatsAndSendsOnceOnRelease) {
    QSignalSpy mouseUps(spin, &SpinButton::MouseUp);
    QTest::mousePress(spin, Qt::LeftButton, Qt::NoModifier, Down());
    EXPECT_EQ(spin->Value(), -102); // the press steps at once
    // Going from -102 to -108 takes three more steps with no further event sent, so only the
    // repeat can bring them. The long limit allows for a slow machine; the wait ends as soon as
    // the value is reached.
    EXPECT_TRUE(QTest::qWaitFor([this] { return spin->Value() <= -108; }, 10000));
    // Repeats change the value without a MouseUp, so a listener that acts on MouseUp acts once for
    // the whole hold.
    EXPECT_EQ(mouseUps.count(), 0);
    QTest::mouseRelease(spin, Qt::LeftButton, Qt::NoModifier, Down());
    const int released = spin->Value();
    QTest::qWait(300); // a repeat that outlived the release would step meanwhile
    EXPECT_EQ(spin->Value(), released);
    EXPECT_EQ(mouseUps.count(), 1);
}

TEST_F(SpinButtonMouse, WheelIsIgnored) {
    // An angle delta of 120 is one notch of an ordinary wheel, enough to step a control that
    // listens to it.
    QWheelEvent wheel(QPointF(8, 8), spin->mapToGlobal(QPointF(8, 8)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
    // Leaving the event unaccepted lets Qt offer it to the parent widget.
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(spin->Value(), -100);
}

TEST_F(SpinButtonMouse, DisabledPaintsGreyedArrowsAndIgnoresClicks) {
    // the darkest pixel is the arrows'
    auto darkest = [this] {
        const QImage image = spin->grab().toImage();
        int least = 255;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                least = std::min(least, qGray(image.pixel(x, y)));
            }
        }
        return least;
    };
    // Must be taken while the button is still enabled. Greyed arrows are lighter, so the lowest
    // level has to rise once it is disabled.
    const int enabled = darkest();
    spin->setEnabled(false);
    EXPECT_GT(darkest(), enabled);
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, Up());
    EXPECT_EQ(spin->Value(), -100);
}

} // namespace
} // namespace widgets

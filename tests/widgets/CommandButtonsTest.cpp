// Enter presses the focused command button at once, as Space does; it presses nothing from any
// other control, and the entry box keeps it.

#include "widgets/CommandButtons.h"

#include "tests/support/Windows.h"
#include "widgets/EntryBox.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace widgets {
namespace {

class CommandButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 100);
        ok = Button("OK", 10);
        cancel = new QPushButton("Cancel", &window);
        cancel->setDefault(true); // the call takes it away
        MakeCommandButton(cancel);
        Watch(cancel, 100);
        box = new EntryBox(&window);
        box->setGeometry(190, 10, 80, 22);
        QObject::connect(box, &EntryBox::KeyPress, box,
                         [this](int& keyAscii) { boxKeys.push_back(keyAscii); });
        option = new QRadioButton("On", &window);
        option->setGeometry(280, 10, 60, 22);
        ASSERT_TRUE(test::ShowActive(window));
    }

    QPushButton* Button(const char* caption, int left) {
        return Watch(CommandButton(caption, &window), left);
    }
    QPushButton* Watch(QPushButton* button, int left) {
        button->setGeometry(left, 10, 80, 22);
        QObject::connect(button, &QPushButton::clicked, button, [this, button] {
            clicks.push_back(button);
            EXPECT_FALSE(button->isDown()) << "a click, not a press held down";
        });
        return button;
    }

    QDialog window;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    EntryBox* box = nullptr;
    QRadioButton* option = nullptr;
    std::vector<QPushButton*> clicks;
    std::vector<int> boxKeys;
};

TEST_F(CommandButtonsTest, EnterPressesOnlyTheFocusedButton) {
    for (QPushButton* button : {ok, cancel}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }

    struct Case {
        const char* what;
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<QPushButton*> clicks;
        std::vector<int> boxKeys;
    };
    const Case cases[] = {
        {"Return on OK", ok, Qt::Key_Return, Qt::NoModifier, {ok}, {}},
        {"keypad Enter on Cancel", cancel, Qt::Key_Enter, Qt::KeypadModifier, {cancel}, {}},
        {"Space on OK", ok, Qt::Key_Space, Qt::NoModifier, {ok}, {}},
        {"Ctrl+Return on OK", ok, Qt::Key_Return, Qt::ControlModifier, {}, {}},
        {"Shift+Return on OK", ok, Qt::Key_Return, Qt::ShiftModifier, {}, {}},
        {"Return in the box", box, Qt::Key_Return, Qt::NoModifier, {}, {kKeyEnter}},
        {"Return on an option button", option, Qt::Key_Return, Qt::NoModifier, {}, {}},
    };
    for (const Case& c : cases) {
        clicks.clear();
        boxKeys.clear();
        c.focus->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.focus->hasFocus()) << c.what;
        QTest::keyPress(c.focus, c.key, c.modifiers);
        if (c.key != Qt::Key_Space) {
            // at once, on the key going down
            EXPECT_EQ(clicks, c.clicks) << c.what;
        }
        QTest::keyRelease(c.focus, c.key, c.modifiers);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(boxKeys, c.boxKeys) << c.what;
        EXPECT_TRUE(window.isVisible()) << c.what;
    }
}

// Held down, Enter presses once; a disabled button is never pressed.
TEST_F(CommandButtonsTest, ARepeatOrADisabledButtonPressesNothing) {
    ok->setFocus(Qt::TabFocusReason);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(ok, &first);
    QApplication::sendEvent(ok, &repeat);
    QApplication::sendEvent(ok, &repeat);
    EXPECT_EQ(clicks, std::vector<QPushButton*>({ok}));

    clicks.clear();
    ok->setEnabled(false);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(ok, &again);
    EXPECT_TRUE(clicks.empty());
}

} // namespace
} // namespace widgets

// The entry box reports keys as the system's codes, lets its owner filter every character that
// could reach it (typed, pasted, dropped or composed), and consumes Enter and Esc.

#include "widgets/EntryBox.h"
#include "tests/support/Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace widgets {
namespace {

using test::ActivateOther;
using test::ShowActive;

// The settings window's threshold filter: digits, ".", ",", Backspace; "d" becomes "D".
void ThresholdFilter(int& keyAscii) {
    if (keyAscii == 'd') {
        keyAscii = 'D';
    }
    const bool accepted = (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' ||
                          keyAscii == ',' || keyAscii == 'D' || keyAscii == kKeyBackspace;
    if (!accepted) {
        // The reference carries the answer back to the box: 0 discards the character, and any
        // other value is what gets typed.
        keyAscii = 0;
    }
}

// Shows an active window with the box focused and a button after it as the next Tab stop. The
// handlers record what the box reports, while the box's text shows what the filter let through, so
// a test can check the two separately.
class EntryBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 100);
        box = new EntryBox(&window);
        box->setGeometry(10, 10, 100, 22);
        other = new QPushButton("other", &window);
        other->setGeometry(120, 10, 80, 22);
        QObject::connect(box, &EntryBox::KeyPress, box, [this](int& keyAscii) {
            // Recorded before the filter runs, because the filter overwrites the code in place.
            pressed.push_back(keyAscii);
            ThresholdFilter(keyAscii);
        });
        QObject::connect(box, &EntryBox::KeyDown, box,
                         [this](int keyCode) { keyCodes.push_back(keyCode); });
        // The focus takes effect only in an active window, so the window is activated before the
        // box gets it.
        ASSERT_TRUE(ShowActive(window));
        box->setFocus();
    }

    QWidget window;
    // Both widgets are children of the window, which deletes them.
    EntryBox* box = nullptr;
    QPushButton* other = nullptr;
    std::vector<int> pressed;
    std::vector<int> keyCodes;
};

TEST_F(EntryBoxTest, KeysArriveAsKeyCodesAndCharacters) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int keyCode;
        // No value means that KeyPress must not be raised at all, as for the arrows and Delete.
        std::optional<int> keyAscii;
    };
    // The key code names the key and the character what it types, so they can differ: the D key
    // reports 68 but types a small d, and a keypad 7 reports 103 but types the same 7 as the main
    // row. Delete reports 46, which is also the character code of a point, so the two must not be
    // mixed up.
    const Case cases[] = {
        {"Up arrow", Qt::Key_Up, Qt::NoModifier, kKeyCodeUp, std::nullopt},
        {"Down arrow", Qt::Key_Down, Qt::NoModifier, kKeyCodeDown, std::nullopt},
        {"Enter", Qt::Key_Return, Qt::NoModifier, 13, kKeyEnter},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13, kKeyEnter},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, 27, kKeyEscape},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 8, kKeyBackspace},
        {"a letter", Qt::Key_D, Qt::NoModifier, 68, 'd'},
        {"a digit", Qt::Key_7, Qt::NoModifier, 55, '7'},
        {"a keypad digit", Qt::Key_7, Qt::KeypadModifier, 103, '7'},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, 46, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One box serves all the cases, so the records of the case before must go.
        pressed.clear();
        keyCodes.clear();
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(keyCodes, std::vector<int>{c.keyCode});
        EXPECT_EQ(pressed, c.keyAscii ? std::vector<int>{*c.keyAscii} : std::vector<int>{});
    }
}

TEST_F(EntryBoxTest, TheFilterDecidesWhatIsTyped) {
    // The d turns into D, the x is dropped and the rest passes, which leaves "1D2.5".
    QTest::keyClicks(box, "1d2x.5");
    EXPECT_EQ(box->text(), "1D2.5");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "1D2.");
    // keys Qt would type with a modifier, and characters outside the basic plane
    QKeyEvent meta(QEvent::KeyPress, Qt::Key_X, Qt::MetaModifier, "x");
    QApplication::sendEvent(box, &meta);
    // QString holds this emoji as two units, and neither half may reach the text.
    QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QString::fromUtf8("\U0001F600"));
    QApplication::sendEvent(box, &emoji);
    EXPECT_EQ(box->text(), "1D2.");

    // The fixture's filter accepts Backspace, so it is removed and replaced by one that discards
    // everything.
    QObject::disconnect(box, &EntryBox::KeyPress, nullptr, nullptr);
    QObject::connect(box, &EntryBox::KeyPress, box, [](int& keyAscii) { keyAscii = 0; });
    QTest::keyClick(box, Qt::Key_Backspace); // discarded like any other key
    EXPECT_EQ(box->text(), "1D2.");
}

TEST_F(EntryBoxTest, AReadOnlyBoxKeepsItsTextOnBackspace) {
    box->setText("1 of 26");
    box->setReadOnly(true);
    // With the cursor at the end there is a 6 for Backspace to remove, and the threshold filter
    // accepts both Backspace and 5, so only the read-only state protects the text.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "5");
    EXPECT_EQ(box->text(), "1 of 26");
}

// The numeric boxes' filter: Backspace and the listed characters pass, nothing else.
TEST(EntryBoxFilter, AcceptsBackspaceAndTheListedCharactersOnly) {
    struct Case {
        int keyAscii;
        const char* accepted;
        int passed;
    };
    // The small d is refused although "D" is listed: the match is case-sensitive, and changing the
    // case is left to filters such as the threshold one. A refused code comes back as 0, a passed
    // one unchanged.
    const Case cases[] = {
        {'7', "0123456789", '7'},   {kKeyBackspace, "0123456789", kKeyBackspace},
        {'-', "0123456789", 0},     {'-', "0123456789-", '-'},
        {',', "0123456789.,", ','}, {'d', "0123456789D", 0},
        {0x00E9, "0123456789", 0},  {kKeyEnter, "0123456789", 0},
        {' ', "0123456789", 0},
    };
    for (const Case& c : cases) {
        int keyAscii = c.keyAscii;
        AcceptOnly(keyAscii, c.accepted);
        EXPECT_EQ(keyAscii, c.passed) << c.keyAscii << " in " << c.accepted;
    }
}

TEST_F(EntryBoxTest, EnterAndEscapeAreConsumedInADialog) {
    // A QDialog clicks its default button on Enter and rejects on Esc when the focused widget
    // leaves the key unhandled. No handler is connected to this box, so it has to consume the keys
    // by itself.
    QDialog dialog;
    auto* dialogBox = new EntryBox(&dialog);
    auto* ok = new QPushButton("OK", &dialog); // auto-default in a dialog
    ok->move(0, 40);
    ok->setDefault(true);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    ASSERT_TRUE(ShowActive(dialog));
    dialogBox->setFocus();
    dialogBox->setText("12");
    QTest::keyClick(dialogBox, Qt::Key_Return);
    QTest::keyClick(dialogBox, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(dialogBox, Qt::Key_Escape);
    EXPECT_EQ(okClicks.count(), 0);
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogBox->text(), "12");
}

TEST_F(EntryBoxTest, PasteDropAndInputMethodGoThroughTheFilter) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("1a2,5\n99");

    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "12,5"); // letters filtered, nothing after the line break

    box->clear();
    // The caller owns the menu, so the test deletes it.
    std::unique_ptr<QMenu> menu(box->CreateContextMenu());
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        // Found by its shortcut, because the text of the action depends on the translation.
        if (action->shortcut() == QKeySequence(QKeySequence::Paste)) {
            paste = action;
        }
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    EXPECT_EQ(box->text(), "12,5");

    box->clear();
    QMimeData data;
    data.setText("x7y");
    // The text holds a 7 that the filter would accept, yet the box must stay empty: a drop inserts
    // nothing at all.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
    EXPECT_EQ(box->text(), "");

    QInputMethodEvent composed;
    // Composed text arrives without key events, so the filter has to see each of its characters:
    // the q is dropped and "45" remains.
    composed.setCommitString("4q5");
    QApplication::sendEvent(box, &composed);
    EXPECT_EQ(box->text(), "45");
}

TEST_F(EntryBoxTest, MaximumLengthLimitsOnlyWhatIsTyped) {
    box->SetMaxTypedLength(3);
    // Longer than the limit on purpose, to show that setText ignores it.
    box->setText("123456");
    EXPECT_EQ(box->text(), "123456"); // code is never cut

    box->clear();
    QTest::keyClicks(box, "98765");
    EXPECT_EQ(box->text(), "987");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_4); // typing over a selection replaces it
    EXPECT_EQ(box->text(), "4");

    // The 4 leaves room for two more characters, so only two of the four pasted fives go in.
    QGuiApplication::clipboard()->setText("5555");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "455");
}

TEST_F(EntryBoxTest, LostFocusOnlyWhenTheOperatorLeaves) {
    QSignalSpy lost(box, &EntryBox::LostFocus);
    // A popup such as the context menu takes the focus only for a while, so this does not count as
    // leaving the box.
    QFocusEvent toPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(box, &toPopup);
    EXPECT_EQ(lost.count(), 0);

    ASSERT_TRUE(ActivateOther()); // another window: ActiveWindowFocusReason
    EXPECT_EQ(lost.count(), 0);
    // The other window is gone once ActivateOther returns, so this window has to be activated
    // again; Qt then gives the focus back to the box.
    ASSERT_TRUE(ShowActive(window));
    ASSERT_EQ(QApplication::focusWidget(), box);

    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    // The spy has counted since the start of the test, so this one signal comes from the Tab key
    // alone.
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(EntryBoxTest, TextIsCentred) {
    EXPECT_EQ(box->alignment(), Qt::AlignCenter);
}

} // namespace
} // namespace widgets

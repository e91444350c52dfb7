// Option buttons send their command when they get the focus: only the focus the operator gives
// may raise GotFocus, never the focus Qt or code moves.

#include "widgets/OptionButton.h"
#include "tests/support/Windows.h"
#include "widgets/Controls.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace widgets {
namespace {

using test::ActivateOther;
using test::ShowActive;

// Qt's radio button takes clicks on its indicator and caption only, not on its whole width.
const QPoint kIndicator(8, 10);

// A window like the console's: a button, two framed groups, a label with an access key, a tab
// strip with a group on each page, another button; the focus on the selected "Online".
class OptionFocus : public ::testing::Test {
public: // the case tables reach in through a reference
    // Builds the window, selects one button in each frame, shows the window and then focuses
    // "Online". The order of creation is the Tab order: the button before, the state group, the
    // communications group, the tabs, the button after. The spies already listen while this runs,
    // so the last check also proves that showing the window and setting the focus from code raise
    // nothing.
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(100, 100, 420, 420);
        before = new QPushButton("before", window_.get());
        before->setGeometry(10, 10, 80, 24);

        fraState = new Frame("Operating &State", window_.get());
        fraState->setGeometry(10, 40, 190, 110);
        // Radio buttons with the same parent exclude each other, so each frame, and each tab page
        // below, forms a group of its own.
        optOnline = AddOption("Online", fraState, 25);
        optStandby = AddOption("Standby", fraState, 50);
        optMaint = AddOption("Maintenance", fraState, 75);

        fraCommsMode = new Frame("Communications Mo&de", window_.get());
        fraCommsMode->setGeometry(210, 40, 190, 110);
        optREM = AddOption("REM", fraCommsMode, 25);
        optLLO = AddOption("&LLO", fraCommsMode, 50);

        lblStandby = new QLabel(window_.get());
        // Standby is the label's buddy, so Alt+B on the label gives that button the focus.
        SetCaption(lblStandby, "Stand&by choice", optStandby);
        lblStandby->setGeometry(10, 160, 120, 20);

        tabs = new QTabWidget(window_.get());
        tabs->setGeometry(10, 190, 390, 150);
        // Goes through the addresses of the two members, so that one loop can create a page and
        // store its button in each.
        for (OptionButton** page : {&optPageOne, &optPageTwo}) {
            auto* widget = new QWidget;
            *page = AddOption("page", widget, 10);
            tabs->addTab(widget, "page");
        }
        after = new QPushButton("after", window_.get());
        after->setGeometry(10, 350, 80, 24);

        Select(optOnline);
        Select(optREM);
        ASSERT_TRUE(ShowActive(*window_));
        // Set only once the window is active; before that the focus would merely be remembered for
        // later.
        optOnline->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), optOnline);
        ASSERT_EQ(GotFocusTotal(), 0);
    }

    // The spies and the list refer to buttons that the window owns, so they go first. The public
    // pointers dangle from here until SetUp fills them again. This may run more than once in a
    // test, as Fresh calls it too.
    void TearDown() override {
        spies_.clear();
        options_.clear();
        window_.reset();
    }
    // a fresh window for the next case of a table
    void Fresh() {
        // The first call in a test discards the window that the framework's own SetUp made, so
        // every case starts from the same selection, focus and zero counts.
        TearDown();
        SetUp();
    }

    // Adds the button and its spy together, so both have the same index in their lists, which
    // GotFocusOf relies on. The parent owns the button, the fixture owns the spy.
    OptionButton* AddOption(const char* caption, QWidget* parent, int top) {
        auto* button = new OptionButton(caption, parent);
        button->setGeometry(10, top, 150, 20);
        options_.push_back(button);
        spies_.push_back(std::make_unique<QSignalSpy>(button, &OptionButton::GotFocus));
        return button;
    }

    // Sums over all the option buttons, so a signal from a button the test did not expect is
    // noticed as well.
    int GotFocusTotal() const {
        int total = 0;
        for (const auto& spy : spies_) {
            total += static_cast<int>(spy->count());
        }
        return total;
    }
    int GotFocusOf(OptionButton* button) const {
        for (std::size_t i = 0; i < options_.size(); ++i) {
            if (options_[i] == button) {
                return static_cast<int>(spies_[i]->count());
            }
        }
        // For a button that AddOption did not create; no real count can be negative, so a
        // comparison with 0 or 1 fails.
        return -1;
    }
    // Forgets the signals raised while a case prepares itself, so that only the step under test is
    // counted.
    void ClearCounts() {
        for (auto& spy : spies_) {
            spy->clear();
        }
    }
    QWidget& Window() { return *window_; }

    // All these widgets belong to window_ and are replaced by each Fresh, so a pointer copied in
    // one case must not be used in the next.
    QPushButton* before = nullptr;
    QPushButton* after = nullptr;
    Frame* fraState = nullptr;
    Frame* fraCommsMode = nullptr;
    OptionButton* optOnline = nullptr;
    OptionButton* optStandby = nullptr;
    OptionButton* optMaint = nullptr;
    OptionButton* optREM = nullptr;
    OptionButton* optLLO = nullptr;
    OptionButton* optPageOne = nullptr;
    OptionButton* optPageTwo = nullptr;
    QLabel* lblStandby = nullptr;
    QTabWidget* tabs = nullptr;

private:
    std::unique_ptr<QWidget> window_;
    // Runs parallel to spies_: the same index means the same button.
    std::vector<OptionButton*> options_;
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

// One way for the focus to move without the operator. The functions take the fixture and not a
// widget, because Fresh builds new widgets after the table is made; landsOn is called after act
// for the same reason.
struct AutomaticMove {
    const char* name;
    std::function<void(OptionFocus&)> act;
    // where the focus must end, to show the move happened (nullptr: not checked)
    std::function<QWidget*(OptionFocus&)> landsOn;
};

TEST_F(OptionFocus, FocusMovedByQtOrCodeRaisesNoGotFocus) {
    const std::vector<AutomaticMove> cases = {
        {"disabling the focused button", [](OptionFocus& f) { SetEnabled(f.optOnline, false); },
         nullptr},
        {"disabling it without the helper (Qt moves the focus to REM with the Tab reason)",
         [](OptionFocus& f) { f.optOnline->setEnabled(false); },
         [](OptionFocus& f) -> QWidget* { return f.optREM; }},
        {"hiding the focused button", [](OptionFocus& f) { SetShown(f.optOnline, false); },
         nullptr},
        {"hiding it without the helper", [](OptionFocus& f) { f.optOnline->hide(); },
         [](OptionFocus& f) -> QWidget* { return f.optREM; }},
        {"disabling its frame", [](OptionFocus& f) { SetEnabled(f.fraState, false); }, nullptr},
        {"disabling its frame without the helper",
         [](OptionFocus& f) { f.fraState->setEnabled(false); }, nullptr},
        {"hiding its frame without the helper", [](OptionFocus& f) { f.fraState->hide(); },
         [](OptionFocus& f) -> QWidget* { return f.optREM; }},
        {"a message box closing",
         [](OptionFocus& f) {
             QMessageBox box(QMessageBox::Information, "Teroval", "text", QMessageBox::Ok,
                             &f.Window());
             // exec blocks, so the timer answers from inside it. It waits until the box is active,
             // because only then has the focus really left the window and can come back when the
             // box closes.
             QTimer::singleShot(0, &box, [&box] {
                 EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
                 box.done(QMessageBox::Ok);
             });
             box.exec();
             // Waits until the window is active again, so that the returning focus has arrived
             // before it is checked.
             ASSERT_TRUE(ShowActive(f.Window()));
         },
         [](OptionFocus& f) -> QWidget* { return f.optOnline; }},
        {"hiding and showing the window",
         [](OptionFocus& f) {
             f.Window().hide();
             ASSERT_TRUE(ActivateOther());
             ASSERT_TRUE(ShowActive(f.Window()));
         },
         [](OptionFocus& f) -> QWidget* { return f.optOnline; }},
        {"setFocus from code", [](OptionFocus& f) { f.optStandby->setFocus(); },
         [](OptionFocus& f) -> QWidget* { return f.optStandby; }},
        {"setFocus with the Tab reason under a programmatic change",
         [](OptionFocus& f) {
             // The Tab reason alone would look like the operator's key. The guard lives until the
             // end of this function, so it covers the focus change and marks it as code's.
             ProgrammaticChange change;
             f.optStandby->setFocus(Qt::TabFocusReason);
         },
         [](OptionFocus& f) -> QWidget* { return f.optStandby; }},
        {"selection by code", [](OptionFocus& f) { Select(f.optStandby); }, nullptr},
        {"a tab page change",
         [](OptionFocus& f) {
             f.optPageOne->setFocus();
             // The case is about the page change, so anything counted while page one got the focus
             // is dropped first.
             f.ClearCounts();
             // Hides the page with the focused button, which makes Qt look for a new focus on the
             // page now shown.
             f.tabs->setCurrentIndex(1);
         },
         [](OptionFocus& f) -> QWidget* { return f.optPageTwo; }},
    };
    for (const AutomaticMove& move : cases) {
        SCOPED_TRACE(move.name);
        Fresh();
        move.act(*this);
        if (move.landsOn) {
            EXPECT_EQ(QApplication::focusWidget(), move.landsOn(*this));
        }
        // Sums over every option button, so neither the button that lost the focus nor the one
        // that got it may have signalled.
        EXPECT_EQ(GotFocusTotal(), 0);
    }
}

// One way for the operator to give the focus. The button that gets returns must end with the focus
// and have raised the only GotFocus.
struct OperatorFocus {
    const char* name;
    std::function<void(OptionFocus&)> act;
    std::function<OptionButton*(OptionFocus&)> gets;
};

TEST_F(OptionFocus, FocusTheOperatorGivesRaisesOneGotFocus) {
    const std::vector<OperatorFocus> cases = {
        {"a mouse press",
         [](OptionFocus& f) { QTest::mousePress(f.optStandby, Qt::LeftButton, {}, kIndicator); },
         [](OptionFocus& f) { return f.optStandby; }},
        {"Tab into the group lands on its selected button",
         [](OptionFocus& f) {
             // Setting the focus from code raises nothing, so it can prepare the case without
             // disturbing the count.
             f.before->setFocus();
             QTest::keyClick(f.before, Qt::Key_Tab);
         },
         [](OptionFocus& f) { return f.optOnline; }},
        {"Backtab into the group lands on its selected button",
         [](OptionFocus& f) {
             // REM is the stop after the state group, so one step back enters that group from
             // behind.
             f.optREM->setFocus();
             QTest::keyClick(f.optREM, Qt::Key_Backtab);
         },
         [](OptionFocus& f) { return f.optOnline; }},
        {"Tab into the group after code changed the selection",
         [](OptionFocus& f) {
             Select(f.optStandby); // Qt alone would keep the tab stop on the last-focused Online
             f.before->setFocus();
             QTest::keyClick(f.before, Qt::Key_Tab);
         },
         [](OptionFocus& f) { return f.optStandby; }},
        {"the button's own access key",
         [](OptionFocus& f) { QTest::keyClick(&f.Window(), Qt::Key_L, Qt::AltModifier); },
         [](OptionFocus& f) { return f.optLLO; }},
        {"the frame's access key focuses the selected button, not the last-focused one",
         [](OptionFocus& f) {
             // Makes Maintenance the button of the group that last had the focus, while Online
             // stays selected; the frame's key must go by the selection.
             f.optMaint->setFocus();
             f.after->setFocus();
             QTest::keyClick(&f.Window(), Qt::Key_S, Qt::AltModifier);
         },
         [](OptionFocus& f) { return f.optOnline; }},
        {"a label's access key",
         [](OptionFocus& f) { QTest::keyClick(&f.Window(), Qt::Key_B, Qt::AltModifier); },
         [](OptionFocus& f) { return f.optStandby; }},
        {"the Down arrow", [](OptionFocus& f) { QTest::keyClick(f.optOnline, Qt::Key_Down); },
         [](OptionFocus& f) { return f.optStandby; }},
        {"the Up arrow",
         [](OptionFocus& f) {
             f.optMaint->setFocus();
             // Up goes from Maintenance to the button above it, Standby, although Online is the
             // selected one.
             QTest::keyClick(f.optMaint, Qt::Key_Up);
         },
         [](OptionFocus& f) { return f.optStandby; }},
    };
    for (const OperatorFocus& focus : cases) {
        SCOPED_TRACE(focus.name);
        Fresh();
        focus.act(*this);
        OptionButton* expected = focus.gets(*this);
        EXPECT_EQ(QApplication::focusWidget(), expected);
        EXPECT_EQ(GotFocusOf(expected), 1);
        // Together with the check above, this means that no other button raised a signal on the
        // way.
        EXPECT_EQ(GotFocusTotal(), 1);
    }
}

TEST_F(OptionFocus, ArrowKeysGiveTabReasonsAndQtSelectsUnlessCodeOnly) {
    // Qt 6.4 clicks the next button of the group, then focuses it with Tab (down) or Backtab
    // (up): the click comes before GotFocus.
    struct Case {
        bool codeOnly;
        bool standbySelected;
    };
    // Both cases press the same key and must focus Standby with one GotFocus. They differ in the
    // selection: normally Qt checks the button and Click follows, while a button selected by code
    // only stays unchecked and raises no Click.
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.codeOnly ? "selected by code only" : "Qt's selection");
        Fresh();
        optStandby->SetSelectedByCodeOnly(c.codeOnly);
        QSignalSpy clicks(optStandby, &OptionButton::Click);
        QTest::keyClick(optOnline, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), optStandby);
        EXPECT_EQ(optStandby->isChecked(), c.standbySelected);
        EXPECT_EQ(clicks.count(), c.standbySelected ? 1 : 0);
        EXPECT_EQ(GotFocusOf(optStandby), 1);
    }
}

TEST_F(OptionFocus, ReleaseDoesNotOverwriteTheEcho) {
    // Standby's GotFocus handler sends the state and shows what the device reports.
    struct Case {
        const char* name;
        bool codeOnly;
        // Which button the simulated echo selects: Standby if the device accepts the new state,
        // Online if it refuses.
        bool deviceTakesStandby;
        bool standbyShown;
    };
    const Case cases[] = {
        {"device refuses, selected by code only", true, false, false},
        {"device takes it, selected by code only", true, true, true},
        {"device refuses, Qt's selection: the release overwrites the echo", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Set on the new button for each case, because Fresh has just replaced the one before.
        optStandby->SetSelectedByCodeOnly(c.codeOnly);
        // Runs during the mouse press, which is when the focus arrives, so the echo is selected
        // before the button is released. With Qt's own selection the release then checks Standby
        // again: press, echo Online, release, Standby shown. With selection by code only the
        // release selects nothing and Online stays.
        QObject::connect(optStandby, &OptionButton::GotFocus, optStandby,
                         [this, &c] { Select(c.deviceTakesStandby ? optStandby : optOnline); });
        QTest::mouseClick(optStandby, Qt::LeftButton, {}, kIndicator);
        EXPECT_EQ(optStandby->isChecked(), c.standbyShown);
        // The two share a frame, so exactly one of them is checked.
        EXPECT_EQ(optOnline->isChecked(), !c.standbyShown);
        EXPECT_EQ(GotFocusOf(optStandby), 1);
    }
}

TEST_F(OptionFocus, TabStopStaysOnTheSelectionAfterARefusedEcho) {
    // Lets the click give the focus without moving the selection, as after a refused command.
    optStandby->SetSelectedByCodeOnly(true);
    QTest::mouseClick(optStandby, Qt::LeftButton, {},
                      kIndicator); // focused, but the device keeps Online
    ASSERT_TRUE(optOnline->isChecked());
    before->setFocus();
    // Standby had the focus last but Online is selected, so Tab must go by the selection.
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), optOnline);
}

TEST_F(OptionFocus, ClickOnEveryNewSelection) {
    QSignalSpy standbyClicks(optStandby, &OptionButton::Click);
    QSignalSpy onlineClicks(optOnline, &OptionButton::Click);
    // A selection made by code raises Click as well, once for each real change.
    Select(optStandby);
    Select(optStandby); // already selected: nothing
    EXPECT_EQ(standbyClicks.count(), 1);
    // Standby is selected by now, so this click is a real change and Online signals once.
    QTest::mouseClick(optOnline, Qt::LeftButton, {}, kIndicator);
    EXPECT_EQ(onlineClicks.count(), 1);

    optStandby->SetSelectedByCodeOnly(true);
    QTest::mouseClick(optStandby, Qt::LeftButton, {}, kIndicator);
    // Still the one from Select above.
    EXPECT_EQ(standbyClicks.count(), 1); // the mouse cannot select it
    EXPECT_TRUE(optOnline->isChecked());
}

TEST_F(OptionFocus, DialogShowGivesNoGotFocus) {
    // QDialog::show() sends a synthetic Tab-reason focus-in to its focus widget, then the
    // activation gives the real focus.
    QDialog dialog(&Window());
    auto* first = new OptionButton("first", &dialog);
    auto* second = new OptionButton("second", &dialog);
    second->move(0, 30);
    // Chosen before the dialog is shown, so this is the button that gets both the synthetic and
    // the real focus-in.
    second->setFocus();
    QSignalSpy firstSpy(first, &OptionButton::GotFocus);
    QSignalSpy secondSpy(second, &OptionButton::GotFocus);
    ASSERT_TRUE(ShowActive(dialog));
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The first button is watched too, in case showing the dialog focuses it on the way.
    EXPECT_EQ(firstSpy.count() + secondSpy.count(), 0);
}

TEST_F(OptionFocus, ControlsKeepTheirOwnEnabledFlagInADisabledFrame) {
    // Switched off while the frame is still enabled, so the frame's own change must not hide that
    // this button was disabled separately.
    SetEnabled(optStandby, false);
    SetEnabled(fraState, false);
    EXPECT_FALSE(optOnline->isEnabled());
    // isEnabled is false for any child of a disabled frame, so it cannot tell the two causes
    // apart; OwnEnabled reports the button's own flag.
    EXPECT_TRUE(OwnEnabled(optOnline));
    EXPECT_FALSE(OwnEnabled(optStandby));

    SetEnabled(optMaint, false); // the rules may change a child while its frame is disabled
    SetEnabled(optStandby, true);
    SetEnabled(fraState, true);
    // Each button now follows its own flag: Online was never switched off, Standby was switched on
    // and Maintenance off while the frame was disabled.
    EXPECT_TRUE(optOnline->isEnabled());
    EXPECT_TRUE(optStandby->isEnabled());
    EXPECT_FALSE(optMaint->isEnabled());
}

TEST(ProgrammaticChange, Nests) {
    EXPECT_FALSE(ProgrammaticChange::Active());
    {
        ProgrammaticChange outer;
        {
            ProgrammaticChange inner;
            EXPECT_TRUE(ProgrammaticChange::Active());
        }
        // The end of the inner guard must not end the outer one; a plain flag cleared by each
        // guard would already be off here.
        EXPECT_TRUE(ProgrammaticChange::Active());
    }
    EXPECT_FALSE(ProgrammaticChange::Active());
}

} // namespace
} // namespace widgets

// Input given while a window is busy: queued through the platform as the window system queues
// it, read once the event loop runs. It acts only on the window it was given to, as that window
// stood then; an access key clicks at once.

#include "widgets/BusyInput.h"

#include "tests/support/QueuedInput.h"
#include "tests/support/Windows.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace widgets {
namespace {

using test::ClickAt;
using test::Queue;
using test::QueueKey;

// A main window with a button, and a dialog that covers it with a button at the same spot and a
// box that has the focus.
class BusyInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseInputRules();
        main = std::make_unique<QWidget>();
        main->setGeometry(100, 100, 400, 300);
        go = new QPushButton("&Go", main.get());
        go->setGeometry(20, 20, 100, 30);
        QObject::connect(go, &QPushButton::clicked, [this] { ++goClicks; });
        ASSERT_TRUE(test::ShowActive(*main));

        dialog = std::make_unique<QDialog>(main.get());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setGeometry(100, 100, 400, 300);
        run = new QPushButton("&Run", dialog.get());
        run->setGeometry(20, 20, 100, 30);
        QObject::connect(run, &QPushButton::clicked, [this] { ++runClicks; });
        box = new QLineEdit(dialog.get());
        box->setGeometry(20, 100, 200, 24);
    }

    void TearDown() override {
        dialog.reset();
        main.reset();
    }

    void ShowDialog() {
        ASSERT_TRUE(test::ShowActive(*dialog));
        box->setFocus();
    }

    // What the event loop does once the program is idle again: every event, timers included.
    static void Settle() { QTest::qWait(150); }

    std::unique_ptr<QWidget> main;
    QPushButton* go = nullptr;
    std::unique_ptr<QDialog> dialog;
    QPushButton* run = nullptr;
    QLineEdit* box = nullptr;
    int goClicks = 0;
    int runClicks = 0;
};

TEST_F(BusyInputTest, AnAccessKeyClicksAtOnceAndOnlyAnEnabledButton) {
    struct Case {
        const char* what;
        bool disabledBeforeRead; // else right after it, as a handler that runs next would
        int clicks;
    };
    const Case cases[] = {
        {"read while enabled: clicked at once, nothing comes after the button is disabled", false,
         1},
        {"read once the button was disabled: nothing", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goClicks = 0;
        go->setEnabled(true);
        QueueKey(test::KeysTo(main.get()), Qt::Key_G, Qt::AltModifier);
        if (c.disabledBeforeRead) {
            go->setEnabled(false);
        }
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers); // no timer may click
        EXPECT_EQ(goClicks, c.clicks);
        EXPECT_FALSE(go->isDown());
        go->setEnabled(false);
        Settle();
        EXPECT_EQ(goClicks, c.clicks);
    }
}

// During the work the operator clicks the main window's button, types into the dialog's box,
// clicks the dialog where it lies over that button, presses the main window's access key and
// its close box.
TEST_F(BusyInputTest, InputGivenWhileBusyActsOnlyWhereAndAsItWasGiven) {
    struct Case {
        const char* what;
        bool guarded;
        bool dialogShown; // when the work begins; else the work is the dialog's opening
        bool dialogCloses;
        bool mainActs;
        std::optional<int> runClicks; // none: not what the case is about
        std::optional<QString> typed;
        bool mainOpen;
    };
    const Case cases[] = {
        {"the dialog closes during the work: nothing acts, nothing falls through", true, true, true,
         false, 0, "", true},
        {"unguarded, the blocked main window acts once the dialog has closed", false, true, true,
         true, std::nullopt, std::nullopt, false},
        {"the dialog stays open: its own input is handled afterwards, in order", true, true, false,
         false, 2, "ab", true},
        {"the dialog's opening: input to the main window beneath is dropped", true, false, false,
         false, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::ShowActive(*main));
        goClicks = 0;
        runClicks = 0;
        box->clear();
        if (c.dialogShown) {
            ShowDialog();
        }
        {
            std::optional<BusyInput> busy;
            if (c.guarded) {
                busy.emplace(dialog.get());
            }
            Queue(ClickAt(go));
            if (c.dialogShown) {
                QueueKey(test::KeysTo(dialog.get()), Qt::Key_A, {}, "a");
                QueueKey(test::KeysTo(dialog.get()), Qt::Key_B, {}, "b");
                Queue(ClickAt(go, dialog.get()));
                Queue(ClickAt(run));
            }
            QueueKey(test::KeysTo(main.get()), Qt::Key_G, Qt::AltModifier);
            test::QueueClose(main->windowHandle());
            if (c.dialogCloses) {
                dialog->reject();
            }
        }
        if (c.guarded && !dialog->isVisible()) {
            EXPECT_EQ(QWindowSystemInterface::windowSystemEventsQueued(), 0) << "read at once";
        }
        EXPECT_EQ(runClicks, 0) << "nothing is handled before the work has ended";
        Settle();
        EXPECT_EQ(goClicks > 0, c.mainActs);
        if (c.runClicks) {
            EXPECT_EQ(runClicks, *c.runClicks);
        }
        if (c.typed) {
            EXPECT_EQ(box->text(), *c.typed);
        }
        EXPECT_EQ(main->isVisible(), c.mainOpen);
        dialog->reject();
    }
}

TEST_F(BusyInputTest, DroppingTheInputRunsNoTimer) {
    ShowDialog();
    bool fired = false;
    QTimer::singleShot(1, [&fired] { fired = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        BusyInput busy(dialog.get());
        Queue(ClickAt(go));
        dialog->reject();
    }
    EXPECT_FALSE(fired);
    Settle();
    EXPECT_TRUE(fired);
    EXPECT_EQ(goClicks, 0);
}

} // namespace
} // namespace widgets

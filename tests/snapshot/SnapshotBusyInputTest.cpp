// End to end over a pseudo-terminal and the real serial adapter: the snapshot window does not
// respond to input while it writes its file, and nothing the operator gives meanwhile acts once
// it has closed: clicks and keys are queued through the platform from the simulator's thread
// while the program waits for the device's answer to an item.

#include "tests/console/ConsoleFixture.h"

#include "snapshot/frmSaveSnapshot.h"
#include "tests/snapshot/SnapshotTestSupport.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/Windows.h"
#include "widgets/EntryBox.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {

using namespace snaptest;

class SnapshotWhileWriting : public ConsoleTest {
protected:
    SnapshotWhileWriting() : ConsoleTest(Line::PseudoTerminal) {}

    void SetUp() override {
        ConsoleTest::SetUp();
        widgets::SetSaveFileHookForTest([this](const widgets::SaveFileRequest&) {
            return std::optional<QString>(folder.filePath("snapshot.txt"));
        });
    }
    void TearDown() override {
        widgets::SetSaveFileHookForTest({});
        ConsoleTest::TearDown();
    }

    QTemporaryDir folder;
};

TEST_F(SnapshotWhileWriting, NothingGivenMeanwhileActsOnAnyWindowAfterwards) {
    StartDevice();
    Load();
    frmSaveSnapshot snapshot(frm.get());
    frm->SnapshotWindow = &snapshot;
    TestWindow alarmsWindow;
    frm->AlarmsWindow = &alarmsWindow;

    // Ten items into the file the operator clicks the gain's up arrow twice, View and Disconnect
    // on the main window, Cancel on the snapshot window, types into its description, presses the
    // main window's access key for View and its close box.
    std::atomic<bool> queued = false;
    const test::WhenActiveModal operatorHand(snapshot, [&] {
        const QPoint upArrow(frm->updwnGainAdjust->width() / 2, frm->updwnGainAdjust->height() / 4);
        const std::vector<test::PlatformClick> clicks = {
            test::ClickAt(frm->updwnGainAdjust, upArrow),
            test::ClickAt(frm->updwnGainAdjust, upArrow), test::ClickAt(frm->cmdViewAlarms),
            test::ClickAt(frm->cmdConnect), test::ClickAt(snapshot.cmdCancel)};
        QWindow* mainWindow = test::KeysTo(frm.get());
        QWindow* snapshotWindow = test::KeysTo(&snapshot);
        hook.Set([&, clicks, mainWindow, snapshotWindow, items = 0](const std::string&) mutable {
            if (++items < 10) {
                return false;
            }
            for (const test::PlatformClick& click : clicks) {
                test::Queue(click);
            }
            test::QueueKey(snapshotWindow, Qt::Key_X, {}, "x");
            test::QueueKey(mainWindow, Qt::Key_V, Qt::AltModifier);
            test::QueueClose(mainWindow);
            queued = true;
            return true;
        });
        QTest::keyClicks(snapshot.txtSnapShotID, "Busy check");
        QTest::keyClick(snapshot.txtSnapShotID, Qt::Key_Return);
    });

    std::size_t closed = 0;
    Run({AfterCommands(4),
         Do("save a snapshot",
            [&] {
                frm->mnuSnapshot->trigger();
                closed = SentCount();
            }),
         AfterCommands(8),
         Do("still polling",
            [&] {
                EXPECT_TRUE(frm->PollingActive());
                EXPECT_TRUE(frm->isVisible());
                EXPECT_TRUE(frm->windowTitle().contains(" : Connected to "));
            })},
        60000);
    EXPECT_EQ(stepsRun, 4u);
    EXPECT_TRUE(queued);
    EXPECT_FALSE(snapshot.IsOpen());
    EXPECT_EQ(alarmsWindow.Launched, 0);
    EXPECT_TRUE(messages.empty());

    const ReadFile read = Read(FileBytes(folder.filePath("snapshot.txt")));
    EXPECT_TRUE(read.Problems.empty()) << (read.Problems.empty() ? "" : read.Problems.front());
    EXPECT_FALSE(read.EndMarker);
    ASSERT_GE(read.Texts.size(), 2u);
    EXPECT_EQ(read.Texts[1], "[file description] Busy check");
    // After the window closed the console only polled: no gain was sent, nothing disconnected.
    const auto after = SentFrom(closed);
    for (const std::string& c : after) {
        EXPECT_TRUE(c == "VR?" || c == "S?" || c == "A?" || c == "VT?") << c;
    }
}

} // namespace

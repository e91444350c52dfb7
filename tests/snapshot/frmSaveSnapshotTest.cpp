// The snapshot window: its fixed layout, the description's filter and length rule, the save
// dialog it asks, writing with the buttons disabled and the hourglass shown, and closing.

#include "snapshot/frmSaveSnapshot.h"

#include "tests/snapshot/SnapshotTestSupport.h"
#include "tests/support/FakeFrames.h"
#include "tests/support/TextFit.h"
#include "tests/support/Windows.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace snaptest;

// Drives one save window through its real event loop with the message box and the save dialog
// replaced by hooks. SetUp puts the device kind in the shared SSPA_Public statics and installs the
// hooks, which record what the window shows or asks in messages and requests. LaunchWith blocks in
// the window's own Launch while a timer runs the test's script inside that loop, so the checks on
// the records mostly come after it returns. The layout and alarm name tests call Form_Load
// directly and need no modal loop. Tests that write a file also set answer and hold a
// SimulatedLink for as long as the window is open.
struct Shown {
    widgets::MessageIcon icon;
    QString title;
    QString text;
};

// The same window object serves every launch within a test, so loops over cases also show that
// nothing is left over from the launch before.
class SnapshotWindowTest : public ::testing::Test {
protected:
    // The asserts stop a test early when there is no folder to write to or the owner can't be
    // shown and made active. The owner's geometry is fixed because the centring check computes the
    // window's position from these numbers.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        owner.setGeometry(100, 100, 640, 480);
        ASSERT_TRUE(test::ShowActive(owner));
        window = std::make_unique<frmSaveSnapshot>(&owner);
        // What connecting to the simulated 120 W SSPA found.
        SSPA_Public::DeviceType = SSPA_Public::CBand120W;
        // These statics outlive a test, so they are set again for each one; otherwise a test that
        // picks another device would change the outcome of the next.
        SSPA_Public::FirmwareClass = 2;
        SSPA_Public::HardwarePlatform = 2;
        SSPA_Public::SingleModule = true;
        widgets::SetMessageHookForTest(
            [this](widgets::MessageIcon icon, const QString& title, const QString& text) {
                messages.push_back({icon, title, text});
            });
        // Returning answer as it stands at the time of the call lets a test set it at any point
        // before OK is pressed. Left unset, each request is recorded and then cancelled.
        widgets::SetSaveFileHookForTest([this](const widgets::SaveFileRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    // Both hooks capture this fixture, so they must be gone before it is destroyed. The window is
    // destroyed here, while the owner it was built on still exists.
    void TearDown() override {
        widgets::SetMessageHookForTest({});
        widgets::SetSaveFileHookForTest({});
        window.reset();
    }

    // Opens the window as the console does and runs the script inside it once it is shown and
    // active; returns when the window has closed. A script that leaves it open fails the test.
    void LaunchWith(const std::function<void()>& script) {
        bool ran = false;
        QTimer poll;
        // Launch returns only when the window has closed, so the script has to be started from an
        // event inside its loop. The timer can start before Launch because its ticks do nothing
        // until the window is the active modal one.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The ran test keeps the script from starting twice: the timer goes on ticking, and a
            // script that processes events would otherwise be entered again from within itself.
            if (ran || QApplication::activeModalWidget() != window.get()) {
                return;
            }
            // Key presses and focus checks need the active window, so an inactive one is asked to
            // activate and the script waits for a later tick.
            if (QApplication::activeWindow() != window.get()) {
                window->activateWindow();
                return;
            }
            ran = true;
            script();
            // Checked straight after the script's last action, so a script that ends with Enter or
            // OK passes only if the window closed by itself during that call. The reject lets
            // Launch return, so a failure does not hang the run.
            if (window->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                window->reject();
            }
        });
        poll.start();
        QTimer rescue;
        rescue.setSingleShot(true);
        // Ends the loop after 20 seconds if the script could never start; ran is then still false
        // and the check after Launch fails.
        QObject::connect(&rescue, &QTimer::timeout, [&] { window->reject(); });
        rescue.start(20000);
        window->Launch();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(window->IsOpen());
    }

    void Type(const QString& text) { QTest::keyClicks(window->txtSnapShotID, text); }
    // Goes through the clipboard and the paste shortcut, as a user would, so the text arrives in
    // one piece and not key by key.
    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(window->txtSnapShotID, QKeySequence::Paste);
    }
    QString Text() const { return window->txtSnapShotID->text(); }

    QTemporaryDir folder;
    QWidget owner;
    std::unique_ptr<frmSaveSnapshot> window;
    std::vector<Shown> messages;
    std::vector<widgets::SaveFileRequest> requests;
    std::optional<QString> answer; // what the save dialog gives back: nothing is a cancel
};

// Positions and sizes in twips from the window's table, at 15 twips a pixel.
TEST_F(SnapshotWindowTest, HasItsFixedLayoutCentredOverTheMainWindow) {
    window->Form_Load();
    ASSERT_TRUE(test::ShowActive(*window));
    EXPECT_EQ(window->windowTitle(), "Save Snapshot");
    EXPECT_EQ(window->size(), QSize(432, 127));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Centred by its outer size over the main window's, each with the offscreen platform's frame
    // of 2 pixels all round: 436 x 131 over 644 x 484 at (98, 98).
    EXPECT_EQ(window->frameGeometry(), QRect(98 + 208 / 2, 98 + 353 / 2, 436, 131));

    struct Control {
        QWidget* control;
        QRect rect;
        QString text;
    };
    const Control controls[] = {
        {window->lblFileDescription, {8, 8, 113, 17}, "&File Description:"},
        {window->txtSnapShotID, {8, 32, 417, 19}, ""},
        {window->cmdOk, {344, 64, 81, 25}, "&OK"},
        {window->cmdCancel, {344, 96, 81, 25}, "&Cancel"},
        {window->lblProgressBar, {24, 80, 97, 17}, "Progress Bar:"},
        {window->prgSaveSnapshot, {128, 80, 193, 17}, ""},
    };
    for (const Control& c : controls) {
        EXPECT_EQ(c.control->geometry(), c.rect) << c.control->objectName().toStdString();
        if (auto* button = qobject_cast<QPushButton*>(c.control)) {
            EXPECT_EQ(button->text(), c.text);
            EXPECT_FALSE(button->autoDefault());
            EXPECT_FALSE(button->isDefault());
        }
        if (auto* label = qobject_cast<QLabel*>(c.control)) {
            EXPECT_EQ(label->text(), c.text);
            EXPECT_TRUE(label->alignment() & Qt::AlignRight);
        }
    }
    EXPECT_EQ(window->lblFileDescription->buddy(), window->txtSnapShotID);
    EXPECT_EQ(window->prgSaveSnapshot->minimum(), 0);
    EXPECT_EQ(window->prgSaveSnapshot->maximum(), 110);
    EXPECT_EQ(window->prgSaveSnapshot->value(), 0);

    // The keyboard order: OK, Cancel, the description.
    QWidget* next = window->cmdOk;
    std::vector<QWidget*> order;
    for (int i = 0; i < 3; ++i) {
        order.push_back(next);
        do {
            next = next->nextInFocusChain();
        } while (!(next->focusPolicy() & Qt::TabFocus));
    }
    EXPECT_EQ(order,
              std::vector<QWidget*>({window->cmdOk, window->cmdCancel, window->txtSnapShotID}));
    EXPECT_EQ(next, window->cmdOk);

    EXPECT_EQ(test::ClippedTexts(*window), QStringList());
    Type("Station 4 weekly check");
    EXPECT_EQ(test::ClippedTexts(*window), QStringList());
    window->grab().save("/tmp/teroval-snapshot-window.png");
}

// Under a window manager: the main window, 640 x 480 at (100, 100) in a frame of 4, 24, 4 and 4
// pixels, is 648 x 508 at (96, 76) outside. Until the window's frame is known it centres its client
// area, 432 x 127, at (204, 266); a frame of 3, 22, 3 and 3 pixels makes it 438 x 152, centred at
// (201, 254), the client at (204, 276).
TEST_F(SnapshotWindowTest, UnderAWindowManagerCentresItsOuterRectangle) {
    test::FakeFrames frames;
    frames.Frame(owner, QMargins(4, 24, 4, 4));
    LaunchWith([&] {
        EXPECT_EQ(window->geometry(), QRect(204, 266, 432, 127));
        frames.Frame(*window, QMargins(3, 22, 3, 3));
        EXPECT_EQ(widgets::OuterRect(*window), QRect(201, 254, 438, 152));
        EXPECT_EQ(window->geometry(), QRect(204, 276, 432, 127));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_EQ(QApplication::focusWidget(), window->txtSnapShotID);
        window->cmdCancel->click();
    });
}

TEST_F(SnapshotWindowTest, OpensWithTheFocusInTheDescriptionAndCancelWritesNothing) {
    LaunchWith([&] {
        EXPECT_EQ(QApplication::focusWidget(), window->txtSnapShotID);
        Type("abc");
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(messages.empty());
}

// Esc neither closes the window nor reaches the description.
TEST_F(SnapshotWindowTest, EscDoesNotCloseTheWindow) {
    LaunchWith([&] {
        Type("abc");
        QTest::keyClick(window->txtSnapShotID, Qt::Key_Escape);
        // Esc is tried from a button too, because the key goes first to the focused widget and the
        // box and the button could treat it differently.
        window->cmdOk->setFocus();
        QTest::keyClick(window->cmdOk, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(Text(), "abc");
        window->cmdCancel->click();
    });
}

// Enter presses the focused button as a click does; in the description it is the OK action.
TEST_F(SnapshotWindowTest, EnterPressesTheFocusedButton) {
    struct Case {
        const char* what;
        QPushButton* frmSaveSnapshot::*button;
        test::EnterKey enter;
        const char* description;
        std::size_t messages; // the length message
        std::size_t requests; // the save dialog asked
        bool stays;
    };
    const Case cases[] = {
        {"OK, too short", &frmSaveSnapshot::cmdOk, test::kReturn, "ab", 1, 0, true},
        {"OK", &frmSaveSnapshot::cmdOk, test::kKeypadEnter, "abc", 0, 1, true},
        {"Cancel", &frmSaveSnapshot::cmdCancel, test::kReturn, "abc", 0, 0, false},
    };
    for (const Case& c : cases) {
        messages.clear();
        requests.clear();
        LaunchWith([&] {
            Type(c.description);
            test::PressOn(window.get()->*c.button, c.enter);
            EXPECT_EQ(window->isVisible(), c.stays) << c.what;
            window->cmdCancel->click();
        });
        EXPECT_EQ(messages.size(), c.messages) << c.what;
        EXPECT_EQ(requests.size(), c.requests) << c.what;
    }
}

// Typing and pasting reach the box by different routes, so both are tried. Forbidden characters
// are dropped and the rest kept: "..\..\etc/passwd" becomes "etcpasswd". A line break instead cuts
// off what follows it. The limit is 50 characters, and a paste that would pass it is shortened,
// not refused: after 48 characters "abcd" adds only "ab".
TEST_F(SnapshotWindowTest, TheDescriptionKeepsOutPathAndControlCharactersAlsoWhenPasted) {
    struct Case {
        QString typed;
        QString pasted;
        QString text;
    };
    const Case cases[] = {
        {"a/b\\c:d*e?f\"g<h>i|j.k", "", "abcdefghijk"},
        {"", "..\\..\\etc/passwd", "etcpasswd"},
        {"", QString("x\ty") + QChar(0x85) + QChar(0x7f) + "z", "xyz"},
        {"", "first line\nsecond", "first line"},
        {"", QString::fromUtf8("Température ok"), QString::fromUtf8("Température ok")},
        {QString(55, 'w'), "", QString(50, 'w')},
        {QString(48, 'w'), "abcd", QString(48, 'w') + "ab"},
    };
    for (const Case& c : cases) {
        LaunchWith([&] {
            Type(c.typed);
            if (!c.pasted.isEmpty()) {
                Paste(c.pasted);
            }
            EXPECT_EQ(Text(), c.text) << c.typed.toStdString() << c.pasted.toStdString();
            window->cmdCancel->click();
        });
    }
}

// The limit is tried from both sides, two characters and three, and by both ways of confirming. An
// accepted description shows as one save request and no message, a refused one as one message and
// no request.
TEST_F(SnapshotWindowTest, ADescriptionOfFewerThanThreeCharactersIsRefused) {
    struct Case {
        const char* text;
        bool enter; // Enter in the box, else a click on OK
        bool accepted;
    };
    const Case cases[] = {{"", false, false},
                          {"ab", false, false},
                          {"ab", true, false},
                          {"abc", false, true},
                          {"abc", true, true}};
    for (const Case& c : cases) {
        // Both lists grow over the whole test, and the counts below are for one case.
        messages.clear();
        requests.clear();
        LaunchWith([&] {
            Type(c.text);
            if (c.enter) {
                QTest::keyClick(window->txtSnapShotID, Qt::Key_Return);
            } else {
                QTest::mouseClick(window->cmdOk, Qt::LeftButton);
            }
            // A refused description and a cancelled dialog both leave the window open.
            EXPECT_TRUE(window->isVisible()) << c.text;
            EXPECT_EQ(Text(), c.text);
            window->cmdCancel->click();
        });
        EXPECT_EQ(requests.size(), c.accepted ? 1u : 0u) << c.text;
        if (c.accepted) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << c.text;
        EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Exclamation);
        EXPECT_EQ(messages[0].title, "Teroval v2.01");
        EXPECT_EQ(messages[0].text, "Must enter at least 3 characters for File Description");
    }
}

// The dialog offers both filters with text files chosen, the description's first 20 characters
// and the documents folder; cancelling it writes nothing, and OK asks again.
TEST_F(SnapshotWindowTest, AsksTheSaveDialogAndACancelKeepsTheWindow) {
    const QString documents = folder.filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    // On Linux Qt looks up the documents folder in this file. XDG_CONFIG_HOME points to the test
    // program's private folder, so the user's own setting is not touched.
    const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs";
    {
        // The inner block closes the file, and so flushes it, before the window looks the folder
        // up.
        QFile file(userDirs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("XDG_DOCUMENTS_DIR=\"" + documents + "\"\n").toUtf8());
    }
    LaunchWith([&] {
        Type("Station 4 weekly check of SSPA");
        QTest::mouseClick(window->cmdOk, Qt::LeftButton);
        // The second request of the same launch: the first was cancelled, and Enter must ask again
        // with the description unchanged.
        QTest::keyClick(window->txtSnapShotID, Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(widgets::OwnEnabled(window->cmdOk));
        window->cmdCancel->click();
    });
    // The documents folder is gone: the home folder.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    LaunchWith([&] {
        // "con" is a reserved device name on Windows, so the name proposed below carries an
        // underscore: "con_".
        Type("con");
        QTest::mouseClick(window->cmdOk, Qt::LeftButton);
        window->cmdCancel->click();
    });
    // Removed so that later tests in the same process do not get a documents folder that no longer
    // exists.
    QFile::remove(userDirs);

    ASSERT_EQ(requests.size(), 3u);
    for (const widgets::SaveFileRequest& request : requests) {
        ASSERT_EQ(request.Filters.size(), 2u);
        EXPECT_EQ(request.Filters[0].Description, "All Files (*.*)");
        EXPECT_EQ(request.Filters[0].Pattern, "*.*");
        EXPECT_EQ(request.Filters[1].Description, "Text Files(*.txt)");
        EXPECT_EQ(request.Filters[1].Pattern, "*.txt");
        // Counted from 1, so 2 is the text filter at Filters[1].
        EXPECT_EQ(request.SelectedFilter, 2);
    }
    EXPECT_EQ(requests[0].FileName, "Station 4 weekly che");
    EXPECT_EQ(requests[0].Folder, documents);
    EXPECT_EQ(requests[1].FileName, "Station 4 weekly che");
    // The third request comes from the second launch, made after the documents folder was removed.
    EXPECT_EQ(requests[2].FileName, "con_");
    EXPECT_EQ(requests[2].Folder, QDir::homePath());
    EXPECT_TRUE(messages.empty());
}

// While the file is written the buttons are disabled and the hourglass shows; then the window
// closes by itself.
TEST_F(SnapshotWindowTest, WritesTheFileOfTheConnectedDeviceAndCloses) {
    struct Case {
        bool controller;
        std::size_t lines;
        int progress;
    };
    for (const Case c : {Case{false, 56, 104}, Case{true, 16, 53}}) {
        // Each case has its own link, which lives until the file has been written and checked. The
        // device statics are set to match the identity it simulates.
        SimulatedLink link(c.controller ? sim::DeviceIdentity::Controller()
                                        : sim::DeviceIdentity());
        SSPA_Public::DeviceType =
            c.controller ? SSPA_Public::RedundancyController : SSPA_Public::CBand120W;
        SSPA_Public::FirmwareClass = 2;
        SSPA_Public::HardwarePlatform = 2;
        SSPA_Public::SingleModule = true;
        int checked = 0;
        // Starts below the bar's minimum so that a value of 0 at the first command passes. After
        // that the bar must have moved on at each command.
        int lastProgress = -1;
        // Runs while the file is being written, the only time the disabled buttons and the
        // hourglass can be seen. The counter proves afterwards that these checks took place.
        link.OnCommand = [&](const std::string&) {
            EXPECT_FALSE(widgets::OwnEnabled(window->cmdOk));
            EXPECT_FALSE(widgets::OwnEnabled(window->cmdCancel));
            EXPECT_TRUE(widgets::HourglassShown());
            EXPECT_GT(window->prgSaveSnapshot->value(), lastProgress);
            lastProgress = window->prgSaveSnapshot->value();
            if (++checked == 50 && !c.controller) {
                window->grab().save("/tmp/teroval-snapshot-writing.png");
            }
        };
        const QString path = folder.filePath(c.controller ? "controller" : "sspa");
        answer = path;
        // The script does not close the window. LaunchWith would report it as left open if the
        // write had not finished and closed it by the time the key press returns.
        LaunchWith([&] {
            Type("Daily check");
            QTest::keyClick(window->txtSnapShotID, Qt::Key_Return);
        });
        EXPECT_GT(checked, 0);
        EXPECT_FALSE(widgets::HourglassShown());
        EXPECT_TRUE(widgets::OwnEnabled(window->cmdOk));
        EXPECT_TRUE(widgets::OwnEnabled(window->cmdCancel));
        // The bar's maximum is 110, so it ends short of full for both devices: at 104 for the
        // amplifier and 53 for the controller.
        EXPECT_EQ(window->prgSaveSnapshot->value(), c.progress);
        EXPECT_TRUE(messages.empty());
        const ReadFile read = Read(FileBytes(path));
        EXPECT_TRUE(read.Problems.empty());
        EXPECT_FALSE(read.EndMarker);
        // An assert, because the lines below index into Texts and must not run on a shorter list.
        ASSERT_EQ(read.Texts.size(), c.lines);
        EXPECT_EQ(read.Texts[1], "[file description] Daily check");
        EXPECT_EQ(read.Texts[3],
                  c.controller ? "[redundancy controller] Zelm RCU-12" : "[sspa] 120W C-BAND");
    }
    // Opened again, it starts afresh.
    LaunchWith([&] {
        EXPECT_EQ(Text(), "");
        EXPECT_EQ(window->prgSaveSnapshot->value(), 0);
        window->cmdCancel->click();
    });
}

// A device, a pipe that nothing reads, a disk that fills: the message, and the window closes.
TEST_F(SnapshotWindowTest, AFailingDiskIsReportedAndTheWindowCloses) {
    const QString pipe = PipeIn(folder, "pipe");
    ASSERT_FALSE(pipe.isEmpty());
    struct Case {
        QString path;
        rlim_t room; // RLIM_INFINITY: no limit
    };
    const Case cases[] = {
        {"/dev/full", RLIM_INFINITY},
        {pipe, RLIM_INFINITY},
        {folder.filePath("full disk"), 5 * 82 + 50},
    };
    for (const Case& c : cases) {
        SimulatedLink link;
        SSPA_Public::DeviceType = SSPA_Public::CBand120W;
        answer = c.path;
        messages.clear();
        std::optional<FileSizeLimit> disk;
        if (c.room != RLIM_INFINITY) {
            disk.emplace(c.room);
            ASSERT_TRUE(disk->Set());
        }
        LaunchWith([&] {
            Type("Daily check");
            QTest::mouseClick(window->cmdOk, Qt::LeftButton);
        });
        disk.reset();
        ASSERT_EQ(messages.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Exclamation);
        EXPECT_EQ(messages[0].text, "Error with Save Snapshot");
        EXPECT_FALSE(widgets::HourglassShown());
    }
    // the disk kept five whole lines and the end marker
    const ReadFile read = Read(FileBytes(folder.filePath("full disk")));
    EXPECT_TRUE(read.Problems.empty());
    EXPECT_EQ(read.Texts.size(), 5u);
    EXPECT_TRUE(read.EndMarker);
}

// The names the alarm lists use are those of the connected device's kind.
TEST_F(SnapshotWindowTest, TakesTheAlarmNamesOfTheConnectedDevice) {
    struct Case {
        int16_t type;
        int16_t platform;
        const char* name4;
        const char* name7;
        const char* name18;
    };
    const Case cases[] = {
        {SSPA_Public::CBand120W, 2, "EEPROM", "PS_THERMAL", "11VLC_RAIL_HIGH"},
        {SSPA_Public::KBand40W, 4, "EEPROM", "FAN_ALARM", "11VLC_RAIL_HIGH"},
        {SSPA_Public::UnknownSSPA, 1, "EEPROM", "PS_THERMAL", "11VLC_RAIL_HIGH"},
        {SSPA_Public::RedundancyController, 1, "EEPROM", "#UNKNOWN", "SYSTEM"},
    };
    for (const Case& c : cases) {
        SSPA_Public::DeviceType = c.type;
        SSPA_Public::HardwarePlatform = c.platform;
        window->Form_Load();
        EXPECT_EQ(window->AlarmNames[4], c.name4);
        EXPECT_EQ(window->AlarmNames[7], c.name7) << c.type;
        EXPECT_EQ(window->AlarmNames[18], c.name18) << c.type;
        EXPECT_EQ(window->AlarmNames[21], "#UNKNOWN");
    }
}

// The console closes an open window before it closes the line; twice is harmless.
TEST_F(SnapshotWindowTest, CloseWindowClosesAnOpenWindowOnce) {
    LaunchWith([&] {
        EXPECT_TRUE(window->IsOpen());
        window->Raise();
        window->CloseWindow();
        window->CloseWindow();
    });
    window->CloseWindow();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(requests.empty());
}

} // namespace

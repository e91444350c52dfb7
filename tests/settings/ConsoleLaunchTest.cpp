// The settings window opened from the real main window: one loop on the line at a time, the
// console's polling back once the window has closed or been shown again modeless, and a
// disconnect that closes it first.

#include "tests/settings/SettingsOverConsole.h"

#include <QTest>

using Commands = std::vector<std::string>;

using SettingsFromConsole = SettingsOverConsole;

TEST_F(SettingsFromConsole, PollingWaitsWhileTheWindowLoadsAndResumesWhenItCloses) {
    StartDevice();
    OpenMain();
    size_t opened = 0;
    size_t closed = 0;
    Run({AfterCommands(4), ChooseSettings(), WaitFor("opened", [&] { return settings->IsOpen(); }),
         Do("mark",
            [&] {
                const Commands sent = Sent();
                opened =
                    size_t(std::find(sent.rbegin(), sent.rend(), "CT?").base() - sent.begin()) - 1;
                EXPECT_FALSE(frm->tmrFlasher.isActive());
                EXPECT_FALSE(frm->tmrForcePollResume.isActive());
                EXPECT_TRUE(settings->isModal());
            }),
         LoadEnded(1),
         Do("close",
            [&] {
                closed = SentCount();
                QTest::mouseClick(settings->cmdExit, Qt::LeftButton);
            }),
         AfterCommands(3), Do("polling again", [&] {
             EXPECT_TRUE(frm->tmrFlasher.isActive());
             EXPECT_TRUE(frm->tmrForcePollResume.isActive());
         })});
    EXPECT_EQ(stepsRun, 8u);
    EXPECT_FALSE(settings->IsOpen());
    const Commands sent = Sent();
    ASSERT_EQ(closed, opened + 89); // the identification and the 88 queries of firmware 6.0
    // nothing of the console's between the window's identification and its close
    const Commands during(sent.begin() + long(opened), sent.begin() + long(closed));
    EXPECT_EQ(during.front(), "CT?");
    EXPECT_EQ(during[1], "CV?");
    EXPECT_EQ(during.back(), "P40?");
    EXPECT_EQ(std::count(during.begin(), during.end(), "VR?"), 0);
    EXPECT_EQ(std::count(during.begin(), during.end(), "A?"), 0);
    // and the console's polling after it
    const Commands after(sent.begin() + long(closed), sent.end());
    EXPECT_GE(after.size(), 3u);
    for (const std::string& c : after) {
        EXPECT_TRUE(c == "VR?" || c == "S?" || c == "A?" || c == "VT?" || c == "G?") << c;
    }
    EXPECT_TRUE(messages.empty());
}

// Shown again modeless by its watchdog, the window stays open while the console polls; the
// launchers then only raise it, and Disconnect closes it before the line closes.
TEST_F(SettingsFromConsole, AModelessWindowIsRaisedByTheLaunchersAndClosedByDisconnect) {
    StartDevice();
    OpenMain();
    size_t loadEnd = 0;
    Run({AfterCommands(4), ChooseSettings(),
         WaitFor("loading",
                 [&] {
                     const Commands sent = Sent();
                     return std::find(sent.begin(), sent.end(), "T1?") != sent.end();
                 }),
         Do("stalled",
            [&] {
                settings->PollHeartbeat = false;
                settings->tmrForcePollResume_Timer();
            }),
         LoadEnded(1), Do("mark", [&] { loadEnd = SentCount(); }), AfterCommands(3),
         Do("the launchers only raise it",
            [&] {
                EXPECT_TRUE(settings->IsOpen());
                EXPECT_FALSE(settings->isModal());
                EXPECT_TRUE(frm->PollingActive());
                const size_t before = SentCount();
                frm->mnuSSPASettings->trigger();
                frm->mnuSnapshot->trigger();
                EXPECT_EQ(SentCount(), before);
                EXPECT_EQ(loadsEnded, 1);
                EXPECT_TRUE(settings->IsOpen());
            }),
         Do("disconnect", [&] { frm->cmdConnect->click(); })});
    EXPECT_EQ(stepsRun, 9u);
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_FALSE(settings->isVisible());
    EXPECT_FALSE(SSPA_Public::SettingsWindowOpen);
    EXPECT_GT(SentCount(), loadEnd);
}

// An address change in the window moves the main window's connection address with it: shown,
// stored, and the address the console polls once the window has closed.
TEST_F(SettingsFromConsole, AnAddressChangeMovesTheConnection) {
    StartDevice();
    OpenMain();
    size_t closed = 0;
    Run({AfterCommands(4), ChooseSettings(), LoadEnded(1),
         Do("a new address",
            [&] {
                widgets::EntryBox* box = settings->txtSSPAAddress;
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
                QTest::keyClicks(box, "9");
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_TRUE(settings->IsOpen());
                EXPECT_EQ(SSPA_Public::DeviceAddress, 9);
                EXPECT_EQ(frm->updwnConnectAddress->Value(), 9);
                EXPECT_EQ(frm->txtConnectAddress->text(), "9");
                EXPECT_EQ(store.Read(SSPA_Public::ProgramTitle, "Properties", "ConnectAddress", ""),
                          "9");
                closed = SentCount();
                QTest::mouseClick(settings->cmdExit, Qt::LeftButton);
            }),
         AfterCommands(3)});
    EXPECT_EQ(stepsRun, 5u);
    EXPECT_TRUE(messages.empty());
    // the console polls the device at its new address
    const std::vector<sim::ReceivedFrame> frames = sim->ReceivedCommands();
    ASSERT_GT(frames.size(), closed);
    for (size_t i = frames.size() - 3; i < frames.size(); ++i) {
        EXPECT_TRUE(frames[i].Accepted);
        EXPECT_EQ(frames[i].Raw[1], 'I') << frames[i].Raw;
    }
}

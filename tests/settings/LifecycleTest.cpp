// Opening, closing and the failures of the load: the titles by device kind, a device that stops
// answering, the operator closing the window mid-load, the watchdog and what an opening keeps.

#include "SettingsFixture.h"

#include "tests/support/Windows.h"

#include <QTest>

using namespace settingstest;
using namespace SSPA_Public;

// Takes the settings window through whole openings against a simulated device and checks what each
// one leaves behind. A test picks an identity with StartDevice, may silence a command, then hands
// Open a list of steps that run while the window is up and wait for a query, a condition or the
// end of the load before acting. Afterwards it compares the queries sent, the messages collected
// and the count of ended loads with the window's own flags. The window, the device and these
// records belong to the fixture, so tests that open the window once per case rebuild them with
// TearDown and SetUp.
TEST_F(SettingsTest, OpeningTitlesTheWindowByDeviceKind) {
    const struct {
        sim::DeviceIdentity identity;
        const char* title;
        const char* address;
    } cases[] = {
        {devices::kNewest, "SSPA Settings: Connected to 120W C-BAND", "SSPA &Address"},
        {devices::kNewestUnknownType, "SSPA Settings: Connected to 55W X-BAND", "SSPA &Address"},
        {devices::kController, "Redundancy Controller Settings: Connected to Zelm RCU-12",
         "Redundancy Controller &Address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // GoogleTest runs the fixture's setup once per test, not once per pass of a loop, so both
        // are called by hand to start this case on a new window.
        TearDown();
        SetUp();
        StartDevice(c.identity);
        // the window takes the main window's rectangle
        owner->setGeometry(200, 150, 700, 500);
        // Activation arrives through the event loop, and QApplication has no focus widget to
        // report until a window is active, so the checks wait for it.
        Open({WaitFor("active", [&] { return QApplication::activeWindow() == frm.get(); }),
              Do("opened", [&] {
                  EXPECT_EQ(frm->windowTitle(), c.title);
                  EXPECT_EQ(frm->fraAddress->title(), c.address);
                  EXPECT_FALSE(widgets::HourglassShown());
                  EXPECT_EQ(frm->frameGeometry(), owner->frameGeometry());
                  EXPECT_TRUE(frm->isModal());
                  // the first focus is the tab strip's, and nothing inside the pages is enabled yet
                  EXPECT_EQ(QApplication::focusWidget(), frm->tabSettings->Bar());
                  EXPECT_FALSE(widgets::OwnEnabled(frm->optTxMarvane));
                  EXPECT_FALSE(widgets::OwnEnabled(frm->txtRFMin));
                  EXPECT_FALSE(frm->cmdUnlock->isVisible());
                  EXPECT_EQ(frm->tabSettings->SelectedIndex(), 1);
              })});
        EXPECT_TRUE(messages.empty());
    }
}

// The notice does not stop the load: the address is still read and shown, and just the editing is
// shut off.
TEST_F(SettingsTest, UnderRemoteLockoutTheNoticeComesBeforeTheWindow) {
    for (const bool controller : {false, true}) {
        SCOPED_TRACE(controller ? "controller" : "SSPA");
        TearDown();
        SetUp();
        // Starts as true so that a notice that does not come fails the check as well; it takes the
        // hook, finding the window still hidden, to turn it false.
        bool shownAtTheNotice = true;
        // The hook has to store the message besides noting the visibility, because the checks
        // after Open read the messages list.
        widgets::SetMessageHookForTest(
            [&](widgets::MessageIcon icon, const QString& title, const QString& text) {
                messages.push_back({icon, title, text});
                shownAtTheNotice = frm->isVisible();
            });
        // Z puts the model in remote lockout. It is set as the device starts, since the notice
        // comes before the window is shown.
        StartDevice(controller ? devices::kController : devices::kNewest,
                    [](sim::DeviceModel& d) { d.SetStatusLetter('Z'); });
        Open({LoadEnded(), Do("view only", [&] {
                  EXPECT_FALSE(widgets::OwnEnabled(frm->fraAddress));
                  EXPECT_FALSE(widgets::OwnEnabled(frm->txtSSPAAddress));
                  EXPECT_TRUE(widgets::OwnEnabled(frm->lblFirmwareVersion));
                  EXPECT_EQ(frm->txtSSPAAddress->text(), "0"); // read and shown all the same
              })});
        EXPECT_FALSE(shownAtTheNotice);
        // An assertion, because the lines after it index messages[0]. It leaves the whole test, so
        // a failure in the SSPA pass also skips the controller pass.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Information);
        EXPECT_EQ(messages[0].title, ProgramTitle);
        EXPECT_EQ(messages[0].text, controller
                                        ? "View settings only, Redundancy Controller in RLO mode."
                                        : "View settings only, SSPA in RLO mode.");
    }
}

// The window is shown before the identification is known, then closes by itself without a message
// when CT? stays unanswered.
TEST_F(SettingsTest, WithoutAnIdentificationTheWindowClosesAtTheLoadsFirstCheck) {
    StartDevice(devices::kNewest);
    Ignore("CT?");
    bool sawDesignState = false;
    Open({Do("shown",
             [&] {
                 // No reply to CT? has arrived, so these titles are the ones the window starts
                 // with and not ones worked out from the device.
                 sawDesignState = frm->windowTitle() == "SSPA Settings: Connected to 120W C-BAND" &&
                                  frm->fraAddress->title() == "SSPA &Address" &&
                                  widgets::HourglassShown() && frm->isVisible();
             })},
         false);
    EXPECT_TRUE(sawDesignState);
    // One query and two repeats, and no CV? after them: the load gives up at the failed exchange
    // instead of going on to the queries that follow an identification.
    EXPECT_EQ(Sent(), (Commands{"CT?", "CT?", "CT?"}));
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_FALSE(frm->isVisible());
    EXPECT_FALSE(widgets::HourglassShown());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(loadsEnded, 1);
}

// One step made to fail. The identity decides which queries the load makes, so the silent command
// must be one that this kind of device is asked, or the window would not close.
struct FailureCase {
    const char* name;
    sim::DeviceIdentity identity;
    const char* silent; // the command the device stops answering
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingDevice : public SettingsTest, public ::testing::WithParamInterface<FailureCase> {};

// The window closes without a message after the step whose exchange failed, and asks nothing
// more; that step's controls stay as they were.
TEST_P(FailingDevice, ClosesTheWindowAtThatStep) {
    const FailureCase& c = GetParam();
    StartDevice(c.identity);
    Ignore(c.silent);
    // Both variables start at values that the address and table checks below reject, so a wait
    // that did not run cannot pass for a result.
    QString addressShown = "none";
    bool tableLoaded = true;
    // The condition copies the address and the flag on each evaluation, so the values kept are
    // those of the moment at which the window was found closed.
    Open({WaitFor("closed", [&] {
        addressShown = frm->txtSSPAAddress->text();
        tableLoaded = frm->RFLevelTableLoaded;
        return !frm->IsOpen();
    })});
    const Commands sent = Sent();
    // Guards the iterator arithmetic below, as end() - 3 needs at least three commands in the
    // record.
    ASSERT_GE(sent.size(), 3u);
    // For CF? the record has to end with CF?, CF?, CF?. The count on the next line then rules out
    // a further CF? earlier in the load.
    EXPECT_EQ(Commands(sent.end() - 3, sent.end()), Commands(3, c.silent)) << "nothing after it";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(c.silent)), 3);
    EXPECT_FALSE(SettingsWindowOpen);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_FALSE(frm->tmrForcePollResume.isActive());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(loadsEnded, 1);
    // The address box is filled and its frame enabled from the reply to U?, so without one both
    // stay as they were at the opening.
    if (std::string(c.silent) == "U?") {
        EXPECT_EQ(addressShown, "");
        EXPECT_FALSE(widgets::OwnEnabled(frm->fraAddress));
    }
    // A search limited to position 0 is a test for the first letter. It takes in RT02? as well as
    // R10?: the RT points are read before the RF-level points, so in both cases the level table is
    // left incomplete.
    if (std::string(c.silent).rfind('R', 0) == 0) {
        EXPECT_FALSE(tableLoaded);
    }
}

// The steps run from the first query after the identification to the last of the load. P40? ends
// the newest device's list and CP? the controller's, so even a nearly finished load must close the
// window.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingDevice,
    ::testing::Values(FailureCase{"Firmware", devices::kNewest, "CV?"},
                      FailureCase{"Address", devices::kNewest, "U?"},
                      FailureCase{"Status", devices::kNewest, "S?"},
                      FailureCase{"FanControl", devices::kNewest, "CF?"},
                      FailureCase{"RFTempCompPoint", devices::kNewest, "RT02?"},
                      FailureCase{"RFLevelPoint", devices::kNewest, "R10?"},
                      FailureCase{"LastPinPoint", devices::kNewest, "P40?"},
                      FailureCase{"OlderSystemPoint", devices::kOlder, "H+050?"},
                      FailureCase{"ControllerConfiguration", devices::kController, "CM?"},
                      FailureCase{"ControllerPriority", devices::kController, "CP?"}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing during a wait ends the load at once: the point being read is the last, and the
// window is not touched again. Every way out does the same.
TEST_F(SettingsTest, ClosingDuringTheLoadEndsItAfterTheCurrentWait) {
    // The four ways out are given as functions on the window, so that one set of checks holds for
    // a click, Alt+C, the close box and the direct call.
    const struct {
        const char* how;
        std::function<void(frmSettings&)> close;
    } ways[] = {
        {"Close", [](frmSettings& w) { QTest::mouseClick(w.cmdExit, Qt::LeftButton); }},
        {"access key", [](frmSettings& w) { QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier); }},
        {"close box", [](frmSettings& w) { w.close(); }},
        {"the console", [](frmSettings& w) { w.CloseWindow(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        TearDown();
        SetUp();
        StartDevice(devices::kNewest);
        size_t sentAtClose = 0;
        // QDialog emits finished as it closes, which fixes the number of commands sent at that
        // moment. The comparison after the wait then shows whether the load asked for more.
        QObject::connect(frm.get(), &QDialog::finished, [&] { sentAtClose = Sent().size(); });
        // R03? lies inside the RF-level table, after the temperature points. That is why the
        // checks below expect the temperature table loaded and the level table not.
        Open({Received("R03?"), Do("close", [&] { way.close(*frm); })});
        QTest::qWait(300); // a load that went on would ask again
        ASSERT_FALSE(frm->IsOpen());
        EXPECT_FALSE(SettingsWindowOpen);
        EXPECT_EQ(loadsEnded, 1);
        EXPECT_EQ(Sent().size(), sentAtClose) << Sent().back();
        // Just the first letter is compared, so a load that had gone on to a later RF-level point
        // by the time of the close still passes.
        EXPECT_EQ(Sent().back().substr(0, 1), "R");
        EXPECT_FALSE(frm->RFLevelTableLoaded);
        EXPECT_TRUE(frm->TempCompTableLoaded);
        EXPECT_FALSE(frm->tmrForcePollResume.isActive());
        EXPECT_FALSE(frm->tmrStartLoad.isActive());
        EXPECT_FALSE(frm->LoadRunning());
        frm->CloseWindow(); // a second close does nothing
        frm->CloseWindow();
        EXPECT_FALSE(SettingsWindowOpen);
    }
}

// By default a QDialog rejects on Esc and lets Enter press its default button. The keys go to the
// tab strip, the address box and the Close button in turn to show that neither happens here.
TEST_F(SettingsTest, EscAndEnterDoNotCloseTheWindow) {
    StartDevice(devices::kController);
    bool stillOpen = false;
    Open({LoadEnded(), WaitFor("active", [&] { return QApplication::activeWindow() == frm.get(); }),
          Do("keys", [&] {
              for (QWidget* target : {static_cast<QWidget*>(frm->tabSettings->Bar()),
                                      static_cast<QWidget*>(frm->txtSSPAAddress),
                                      static_cast<QWidget*>(frm->cmdExit)}) {
                  target->setFocus(Qt::OtherFocusReason);
                  QTest::keyClick(target, Qt::Key_Escape);
                  if (target != frm->cmdExit) { // Enter presses a focused button
                      QTest::keyClick(target, Qt::Key_Return);
                      QTest::keyClick(target, Qt::Key_Enter);
                  }
              }
              // Recorded while the steps run and before the box checks, so it tells the state that
              // the keys alone left behind.
              stillOpen = frm->IsOpen() && frm->isVisible();
              // Esc in a box, and leaving it, show the held value again
              frm->txtSSPAAddress->setText("17");
              QTest::keyClick(frm->txtSSPAAddress, Qt::Key_Escape);
              EXPECT_EQ(frm->txtSSPAAddress->text(), "0");
              // The focus is put back in the box because Tab has to leave it for the next check.
              // Leaving drops the typed 17 as Esc does, and nothing is sent.
              frm->txtSSPAAddress->setFocus(Qt::OtherFocusReason);
              frm->txtSSPAAddress->setText("17");
              QTest::keyClick(frm->txtSSPAAddress, Qt::Key_Tab);
              EXPECT_FALSE(frm->txtSSPAAddress->hasFocus());
              EXPECT_EQ(frm->txtSSPAAddress->text(), "0");
              // A default or auto-default button could be pressed by Enter while another control
              // has the focus, so both properties must be off on the window's push buttons.
              for (QPushButton* b : frm->findChildren<QPushButton*>()) {
                  EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
              }
          })});
    EXPECT_TRUE(stillOpen);
    // only Enter in the address box sent, the address it holds (the device's own)
    EXPECT_EQ(Settings(), (Commands{"U=@", "U=@"}));
}

// Enter presses the focused button as a click does.
TEST_F(SettingsTest, EnterPressesTheFocusedButton) {
    StartDevice(devices::kNewest);
    struct Case {
        const char* what;
        // A pointer to member names the button without needing the control itself. The controls
        // are made anew for an opening, so the real button is looked up when the step runs.
        QPushButton* frmSettings::*button;
        test::EnterKey enter;
        bool locked;
        const char* caption;
        bool open;
    };
    // The order matters, as the cases share one opening: the first unlocks, the second locks
    // again, and the third closes a window that is still locked. The caption names the action on
    // offer, so an unlocked window shows Loc&k.
    const Case cases[] = {
        {"Unlock", &frmSettings::cmdUnlock, test::kReturn, false, "Loc&k", true},
        {"Lock", &frmSettings::cmdUnlock, test::kKeypadEnter, true, "Unloc&k", true},
        {"Close", &frmSettings::cmdExit, test::kReturn, true, "Unloc&k", false},
    };
    std::vector<Step> steps = {LoadEnded()};
    for (const Case& c : cases) {
        // The step runs inside Open, after this loop has ended, so it takes its case by value.
        steps.push_back(Do(c.what, [this, c] {
            ShowPageOf(frm->fraShutdown);
            test::PressOn(frm.get()->*c.button, c.enter);
            EXPECT_EQ(frm->SettingsLocked, c.locked) << c.what;
            EXPECT_EQ(frm->cmdUnlock->text(), c.caption) << c.what;
            EXPECT_EQ(frm->IsOpen(), c.open) << c.what;
        }));
    }
    Open(steps, false);
    // The wait for the load and the three key presses make four steps, so none was skipped, the
    // closing one included.
    EXPECT_EQ(stepsRun, 4u);
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_EQ(Settings(), Commands{}); // the load's queries only
}

// A tick that finds no heartbeat shows the window again modeless: the console's launcher goes
// on once the load has returned, while the window stays open and usable.
TEST_F(SettingsTest, TheWatchdogShowsAStalledWindowAgainModeless) {
    StartDevice(devices::kNewest);
    bool stillModal = false;
    // T1? comes early in the sequence, so the load is still under way when the two ticks are made
    // by hand.
    Open({Received("T1?"),
          Do("a tick with the heartbeat set",
             [&] {
                 // A tick that finds the flag set clears it and leaves the window modal and the
                 // timer running. The flag has to be set again before the next tick, or the window
                 // counts as stalled.
                 frm->PollHeartbeat = true;
                 frm->tmrForcePollResume_Timer();
                 stillModal = frm->isModal() && frm->isVisible() && !frm->PollHeartbeat;
                 EXPECT_TRUE(frm->tmrForcePollResume.isActive());
             }),
          Do("a tick without it",
             [&] {
                 frm->PollHeartbeat = false;
                 frm->tmrForcePollResume_Timer();
             })},
         false);
    EXPECT_TRUE(stillModal);
    // Launch returned only once the load had run to its end
    EXPECT_EQ(loadsEnded, 1);
    EXPECT_TRUE(frm->IsOpen());
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(frm->isModal());
    // The PIN-diode table is the last one read, so its flag shows that the load went on to its end
    // after the window had been shown again.
    EXPECT_TRUE(frm->PiNTableLoaded);
    EXPECT_FALSE(frm->tmrForcePollResume.isActive());
    // a launcher now only raises it
    const size_t sent = Sent().size();
    frm->Launch();
    EXPECT_EQ(Sent().size(), sent);
    // The window is still open after Open has returned, so the test closes it here and checks that
    // a modeless window clears the same flags.
    frm->CloseWindow();
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_FALSE(frm->isVisible());
    EXPECT_FALSE(SettingsWindowOpen);
}

// The window object keeps its tables from one opening to the next, while the lock, the flags
// and the controls start afresh.
TEST_F(SettingsTest, TablesOutliveAnOpeningAndTheControlsDoNot) {
    StartDevice(devices::kNewest);
    // The lock and the page are changed on purpose, so that the second opening can show both of
    // them reset.
    Open({LoadEnded(), Do("unlock", [&] {
              frm->tabSettings->Bar()->setCurrentIndex(2);
              frm->cmdUnlock->click();
              ASSERT_FALSE(frm->SettingsLocked);
          })});
    ASSERT_EQ(frm->RFLevelTable[5].Level, 25);
    // A QPointer turns null when its widget is destroyed, which tells a deleted control from one
    // that was merely replaced.
    const QPointer<QWidget> firstControls = frm->optTxMarvane;

    // The device now holds other points, and stops answering before its tables.
    sim->WithDevice([](sim::DeviceModel& d) {
        d.State().RFLevelTable[5] = {99, 3.5, true};
        d.State().PiNTable[2] = 17;
    });
    // RT01? is the first table query, so the second load reads the single values and fails before
    // it can overwrite an entry of a table.
    Ignore("RT01?");
    Open({Received("CV?"), Do("second opening",
                              [&] {
                                  EXPECT_TRUE(frm->SettingsLocked);
                                  EXPECT_EQ(frm->cmdUnlock->text(), "Unloc&k");
                                  EXPECT_FALSE(frm->RFLevelTableLoaded);
                                  EXPECT_FALSE(frm->ShutdownLoaded);
                                  // The first opening moved the strip to another page, so finding
                                  // 1 here shows that the selection was reset and not kept.
                                  EXPECT_EQ(frm->tabSettings->SelectedIndex(), 1);
                                  EXPECT_NE(frm->optTxMarvane, firstControls.data());
                                  EXPECT_FALSE(frm->optTxMarvane->isChecked());
                                  EXPECT_EQ(frm->txtRFMin->text(), "");
                              })},
         false);
    EXPECT_FALSE(frm->IsOpen());
    // The device now holds 99 and 3.5, but the load stopped at RT01?, so the entry still has the
    // 25 and 0.95 of the first opening.
    EXPECT_EQ(frm->RFLevelTable[5].Level, 25);
    EXPECT_FLOAT_EQ(frm->RFLevelTable[5].Volts, 0.95f);
    EXPECT_EQ(frm->PiNTable[2].DAC, 243);

    // With the device answering again, the third load reaches the tables and replaces the kept
    // values by the device's new ones.
    sim->WithDevice([](sim::DeviceModel& d) { d.RemoveOverride("RT01?"); });
    Open({LoadEnded()});
    EXPECT_EQ(frm->RFLevelTable[5].Level, 99);
    EXPECT_FLOAT_EQ(frm->RFLevelTable[5].Volts, 3.5f);
    EXPECT_EQ(frm->PiNTable[2].DAC, 17);
    // An object released with deleteLater goes when its DeferredDelete event is delivered, so the
    // pending ones are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstControls.isNull()); // the first opening's controls are gone
}

// The edit lock, remote lockout and the tab pages, and the focus rule: nothing the window does
// by itself may look like the operator choosing an option.

#include "SettingsFixture.h"

#include "tests/support/Windows.h"

#include <QMessageBox>
#include <QTest>

using namespace settingstest;
using namespace SSPA_Public;

namespace {

// The controls whose Enabled the lock sets, by group, as names.
struct Group {
    // The key by which a case's unlocked function and its absent list pick the group; a spelling
    // that differs would match nothing.
    const char* name;
    // Object names, looked up in the window at each check, so the tables can exist before any
    // window does.
    std::vector<const char*> controls;
};
// Groups that are disabled while the window is locked. Maintenance is kept apart from mode, and
// the system temperatures from the system points, because older firmware enables one of each pair
// without the other.
const std::vector<Group> kLockedGroups = {
    {"shutdown", {"fraShutdown", "optAmpShutdownOn", "optAmpShutdownOff"}},
    {"temperature compensation",
     {"fraTempComp", "optTempCompOn", "optTempCompOff", "optTempCompMin", "optTempCompMax"}},
    {"alarm style", {"fraAlarmStyle", "optAlarmLatching", "optAlarmFleeting"}},
    {"auxiliary sense", {"fraAuxSense", "lblAuxSense", "optAuxHigh", "optAuxLow"}},
    {"beeper", {"fraBeeper", "optBeeperOn", "optBeeperOff"}},
    {"mode", {"fraMode", "optModeOnline", "optModeStandby"}},
    {"maintenance", {"optModeMaint"}},
    {"fan", {"fraFanCtrl", "optFanCtrlOn", "optFanCtrlOff"}},
    {"RF level table",
     {"fraRFTable", "lblRFLev", "lblRFLevel", "lblRFVolts", "txtRFVolts", "lblScrollRFLevel",
      "updwnRFLevel", "txtRFLevelPoint"}},
    {"PIN-diode table",
     {"fraPINTable", "lblPiNLev", "lblPiNLevel", "lblPiNDAC", "txtPiNDAC", "lblScrollPiNLevel",
      "updwnPiNLevel", "txtPiNLevelPoint"}},
    {"system points",
     {"fraTCPoints", "lblTCComp", "txtTCComp", "lblScrollTempComp", "updwnTempComp",
      "txtTempCompPoint"}},
    {"system temperatures", {"lblTCTemp", "txtTCTemp"}},
    {"RF level points",
     {"fraRFTCPoints", "lblRFTCComp", "txtRFTCComp", "lblRFTCTemp", "txtRFTCTemp",
      "lblScrollRFTempComp", "updwnRFTempComp", "txtRFTempCompPoint"}},
};
// The lock leaves these groups alone: they are enabled both locked and unlocked, and only remote
// lockout disables them.
const std::vector<Group> kStandardGroups = {
    {"address", {"fraAddress", "lblSSPAAddress", "txtSSPAAddress", "updwnSSPAAddress"}},
    {"thresholds",
     {"fraThresholds", "lblRFMin", "txtRFMin", "updwnRFMin", "lblRFMax", "txtRFMax", "updwnRFMax"}},
};

// A name that is not found fails the test and gives null, so callers must check the result before
// using it.
QWidget* Control(frmSettings& w, const char* name) {
    QWidget* control = w.findChild<QWidget*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Every control of the groups has Enabled as expected.
void ExpectGroups(frmSettings& w, const std::vector<Group>& groups,
                  const std::function<bool(const char* group)>& enabled, const char* when,
                  const std::vector<std::string>& skip = {}) {
    for (const Group& g : groups) {
        // Compared as std::string, by characters; two const char pointers would compare by
        // address.
        if (std::find(skip.begin(), skip.end(), g.name) != skip.end()) {
            continue;
        }
        for (const char* name : g.controls) {
            if (QWidget* c = Control(w, name)) {
                // QWidget::isEnabled is also false under a disabled parent, and the tabs test
                // expects just the selected page to be enabled. The groups are checked across
                // pages, hence OwnEnabled.
                EXPECT_EQ(widgets::OwnEnabled(c), enabled(g.name))
                    << when << ": " << g.name << " " << name;
            }
        }
    }
}

struct LockCase {
    // Also the last part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    sim::DeviceIdentity identity;
    // True puts the device into remote lockout before the window opens; the lock button then still
    // works, but enables nothing.
    bool lockout;
    // the groups that an unlock enables
    std::function<bool(const char* group)> unlocked;
    // groups the device does not have: hidden, they keep the opening's state until the lock
    std::vector<std::string> absent = {};
};

// GoogleTest finds this function by the argument's type and prints the name in place of the
// object's raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

// True when the group is one of the names; with an empty list it is false.
bool Is(const char* group, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (std::string(group) == n) {
            return true;
        }
    }
    return false;
}

class EditLock : public SettingsTest, public ::testing::WithParamInterface<LockCase> {};

} // namespace

// Walks one device through locked, unlocked, another page and locked again, and checks both tables
// of groups on the way. Each parameter set says which locked groups an unlock may enable.
TEST_P(EditLock, EnablesOnlyWhatIsReadAndAllowed) {
    const LockCase& c = GetParam();
    StartDevice(c.identity, [&](sim::DeviceModel& d) {
        if (c.lockout) {
            d.SetStatusLetter('Z');
        }
    });
    // Cleared before the opening, so the count at the end covers the opening and the unlock alone.
    messages.clear();
    const auto none = [](const char*) { return false; };
    const auto all = [](const char*) { return true; };
    Open({LoadEnded(), Do("lock and unlock", [&] {
              frmSettings& w = *frm;
              EXPECT_TRUE(w.SettingsLocked);
              // Hidden groups are skipped only here: until the first lock or unlock they still
              // have the state they were opened with.
              ExpectGroups(w, kLockedGroups, none, "locked", c.absent);
              ExpectGroups(w, kStandardGroups, c.lockout ? none : all, "locked");
              EXPECT_TRUE(widgets::OwnEnabled(w.lblFWVer));
              EXPECT_TRUE(widgets::OwnEnabled(w.lblHWPlatform));

              // The bar counts from 0, so this is the Advanced page; on Standard the lock button
              // is not visible and could not be clicked.
              w.tabSettings->Bar()->setCurrentIndex(1);
              ASSERT_TRUE(w.cmdUnlock->isVisible());
              // Both captions have their mnemonic on the k, so Alt+K works in either state.
              EXPECT_EQ(w.cmdUnlock->text(), "Unloc&k");
              QTest::mouseClick(w.cmdUnlock, Qt::LeftButton);
              EXPECT_FALSE(w.SettingsLocked);
              EXPECT_EQ(w.cmdUnlock->text(), "Loc&k");
              // Under lockout the flag and the caption change as usual, yet every group stays
              // disabled. The absent groups are checked now, since the unlock has set them too.
              ExpectGroups(w, kLockedGroups, c.lockout ? none : c.unlocked, "unlocked");
              ExpectGroups(w, kStandardGroups, c.lockout ? none : all, "unlocked");

              // the lock survives page changes
              w.tabSettings->Bar()->setCurrentIndex(2);
              EXPECT_EQ(w.cmdUnlock->text(), "Loc&k");
              ExpectGroups(w, kLockedGroups, c.lockout ? none : c.unlocked, "on Factory");

              QTest::mouseClick(w.cmdUnlock, Qt::LeftButton);
              EXPECT_TRUE(w.SettingsLocked);
              EXPECT_EQ(w.cmdUnlock->text(), "Unloc&k");
              // No group is skipped this time: locking disables the hidden ones as well.
              ExpectGroups(w, kLockedGroups, none, "locked again");
          })});
    // Counts the finished steps, so a sequence that stopped early cannot pass with its checks left
    // out.
    EXPECT_EQ(stepsRun, 2u);
    if (c.lockout) {
        // one at the opening, one at the unlock
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].text, "View settings only, SSPA in RLO mode.");
        EXPECT_EQ(messages[1].icon, widgets::MessageIcon::Information);
    } else {
        EXPECT_TRUE(messages.empty());
    }
    // Locking, unlocking and changing pages must send no setting to the device.
    EXPECT_TRUE(Settings().empty());
}

// The suite runs the test once per device; the function at the end gives names such as
// Devices/EditLock.EnablesOnlyWhatIsReadAndAllowed/Newest.
INSTANTIATE_TEST_SUITE_P(
    Devices, EditLock,
    ::testing::Values(
        LockCase{"Newest", devices::kNewest, false, [](const char*) { return true; }},
        LockCase{"RemoteLockout", devices::kNewest, true, [](const char*) { return false; }},
        // no fan control asked
        LockCase{"Firmware6", devices::kFirmware6, false,
                 [](const char* g) { return !Is(g, {"fan"}); }},
        // older firmware: shutdown, alarm style, auxiliary sense, the maintenance mode and the
        // system points' temperatures stay disabled; neither the RF level points nor the PIN
        // diode table is read; the beeper is enabled though hidden
        LockCase{"OlderFirmware",
                 devices::kOlder,
                 false,
                 [](const char* g) {
                     // The list names what stays disabled: "shutdown" gives false, "mode" gives
                     // true.
                     return !Is(g, {"shutdown", "alarm style", "auxiliary sense", "maintenance",
                                    "system temperatures", "fan", "RF level points",
                                    "PIN-diode table"});
                 },
                 {"PIN-diode table", "RF level points"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lock and load meet both ways: an unlock enables what has been read, and a group read later
// comes up enabled.
TEST_F(SettingsTest, UnlockingDuringTheLoad) {
    StartDevice(devices::kNewest);
    // When this query arrives, the single options have been read and the RF level table has not,
    // so the unlock falls between the two.
    Open({Received("RT01?"),
          Do("unlock",
             [&] {
                 frm->tabSettings->Bar()->setCurrentIndex(1);
                 frm->cmdUnlock->click();
                 EXPECT_TRUE(widgets::OwnEnabled(frm->optAmpShutdownOn));
                 EXPECT_TRUE(widgets::OwnEnabled(frm->optModeOnline));
                 EXPECT_TRUE(widgets::OwnEnabled(frm->optFanCtrlOn));
                 // Unlocked but not read yet: the table must not be offered for editing before its
                 // values are there.
                 EXPECT_FALSE(widgets::OwnEnabled(frm->fraRFTable));
                 EXPECT_FALSE(widgets::OwnEnabled(frm->txtRFVolts));
                 EXPECT_FALSE(widgets::OwnEnabled(frm->fraPINTable));
             }),
          LoadEnded(), Do("tables read", [&] {
              // The casts give the list one element type; a braced list of different widget
              // pointers would not compile.
              for (QWidget* c :
                   {static_cast<QWidget*>(frm->fraRFTable), static_cast<QWidget*>(frm->txtRFVolts),
                    static_cast<QWidget*>(frm->updwnPiNLevel),
                    static_cast<QWidget*>(frm->txtTCTemp),
                    static_cast<QWidget*>(frm->txtRFTCComp)}) {
                  EXPECT_TRUE(widgets::OwnEnabled(c)) << c->objectName().toStdString();
              }
          })});
    EXPECT_EQ(stepsRun, 4u);
}

TEST_F(SettingsTest, TabsShowOnePageAndTheLockButtonOnlyBesideTheLockedPages) {
    for (const bool controller : {false, true}) {
        SCOPED_TRACE(controller ? "controller" : "SSPA");
        // The fixture is rebuilt by hand so that each pass has a new window and device. GoogleTest
        // made the first set-up and does the last tear-down itself.
        TearDown();
        SetUp();
        StartDevice(controller ? devices::kController : devices::kNewest);
        Open({LoadEnded(), Do("tabs", [&] {
                  frmSettings& w = *frm;
                  QFrame* pages[] = {w.fraStandard, w.fraAdvanced, w.fraFactory};
                  QTabBar* bar = w.tabSettings->Bar();
                  // One point serves for all three pages, because they lie at the same position.
                  const QPoint middle = w.fraStandard->geometry().center();
                  // The order reaches each page and also goes from Standard straight to Factory.
                  for (int tab : {2, 3, 1, 3}) {
                      // Tabs are numbered from 1 here and in SelectedIndex, but from 0 in the bar.
                      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center());
                      ASSERT_EQ(w.tabSettings->SelectedIndex(), tab);
                      for (int p = 1; p <= 3; ++p) {
                          QFrame* page = pages[p - 1];
                          EXPECT_EQ(widgets::OwnEnabled(page), p == tab) << tab << " " << p;
                          EXPECT_EQ(page->pos(), w.fraStandard->pos());
                      }
                      // the selected page is in front
                      QWidget* hit = w.fraStandard->parentWidget()->childAt(middle);
                      // childAt gives the innermost widget at the point, which may be a control on
                      // the page and not the page itself.
                      EXPECT_TRUE(hit == pages[tab - 1] || pages[tab - 1]->isAncestorOf(hit))
                          << tab;
                      // For an SSPA the button shows on tabs 2 and 3; for a controller it shows on
                      // none.
                      EXPECT_EQ(w.cmdUnlock->isVisible(), tab != 1 && !controller) << tab;
                      EXPECT_EQ(widgets::OwnEnabled(w.cmdUnlock), tab != 1 && !controller);
                  }
                  if (controller) {
                      // nothing on the Advanced and Factory pages
                      for (QFrame* page : {w.fraAdvanced, w.fraFactory}) {
                          // Direct children are enough, since hiding a parent hides what is in it.
                          // isHidden tells whether the control itself was hidden, whatever page is
                          // in front.
                          for (QWidget* c : page->findChildren<QWidget*>(
                                   QString(), Qt::FindDirectChildrenOnly)) {
                              EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
                          }
                      }
                      // Leaves only this step; a controller has no lock button for the checks
                      // below.
                      return;
                  }
                  // unlocked, to Standard and back
                  w.cmdUnlock->click();
                  QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
                  EXPECT_EQ(w.tabSettings->SelectedIndex(), 1);
                  EXPECT_FALSE(w.cmdUnlock->isVisible());
                  EXPECT_FALSE(w.SettingsLocked);
                  QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
                  EXPECT_EQ(w.tabSettings->SelectedIndex(), 2);
                  // The caption still offers to lock, so the visit to Standard did not lock the
                  // settings again.
                  EXPECT_EQ(w.cmdUnlock->text(), "Loc&k");
              })});
        EXPECT_EQ(stepsRun, 2u);
    }
}

// Nothing the window does by itself gives an option button the operator's focus: not the
// opening, the load, page changes, the lock, a message box or the watchdog's re-show. Only the
// operator's own click does.
TEST_F(SettingsTest, NothingButTheOperatorGivesAnOptionTheFocus) {
    StartDevice(devices::kNewest);
    int gotFocus = 0;
    // The buttons are connected as soon as they are built, so focus given during the opening and
    // the load is counted too.
    QObject::connect(frm.get(), &frmSettings::ControlsBuilt, [&] {
        for (widgets::OptionButton* b : frm->findChildren<widgets::OptionButton*>()) {
            QObject::connect(b, &widgets::OptionButton::GotFocus, [&] { ++gotFocus; });
        }
    });
    const auto focusOn = [&](QWidget* control) {
        // Lives until the lambda ends, so that the test's own setFocus is not counted as the
        // operator's.
        widgets::ProgrammaticChange quiet;
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
    };
    const auto closeBoxSoon = [] {
        // The timer must be started before the message is shown, because the box holds the calling
        // code until it is closed.
        QTimer::singleShot(200, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->accept();
            }
        });
    };
    // Set in the first step and used by later ones, since the window's controls are built only
    // during the opening.
    QTabBar* bar = nullptr;
    Open({Received("T1?"),
          Do("pages during the load",
             [&] {
                 bar = frm->tabSettings->Bar();
                 EXPECT_EQ(QApplication::focusWidget(), bar);
                 // Three ways to change the page while the load runs: a click to Advanced, the
                 // right arrow to Factory and Alt+S back to Standard.
                 QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
                 QTest::keyClick(bar, Qt::Key_Right);
                 QTest::keyClick(frm.get(), Qt::Key_S, Qt::AltModifier);
             }),
          LoadEnded(),
          Do("focus on an option, then the page changes",
             [&] {
                 focusOn(frm->optTxMarvane);
                 QTest::keyClick(frm.get(), Qt::Key_V, Qt::AltModifier);
                 // The page of the focused option goes to the back, and the focus must move to the
                 // tab bar and not to another option.
                 EXPECT_EQ(QApplication::focusWidget(), bar);
                 QTest::keyClick(frm.get(), Qt::Key_K, Qt::AltModifier); // unlock
             }),
          WaitFor("unlocked", [&] { return !frm->SettingsLocked; }),
          Do("focus on an option, then the lock",
             [&] {
                 // Possible only after the unlock: a disabled widget does not take the focus.
                 focusOn(frm->optAmpShutdownOn);
                 frm->cmdUnlock->click();
                 EXPECT_TRUE(frm->SettingsLocked);
                 // Qt passes the focus on when a focused widget is disabled; the count at the end
                 // shows that no other option received it.
                 EXPECT_FALSE(frm->optAmpShutdownOn->hasFocus());
                 frm->cmdUnlock->click();
             }),
          Do("a message box over the window",
             [&] {
                 QTest::keyClick(frm.get(), Qt::Key_S, Qt::AltModifier);
                 focusOn(frm->optTxMarvane);
                 // Without a hook a real box comes up and takes the activation from the window,
                 // which is what this step needs.
                 widgets::SetMessageHookForTest({});
                 closeBoxSoon();
                 widgets::ShowMessage(frm.get(), widgets::MessageIcon::Information, "Teroval v2.01",
                                      "a box");
             }),
          Do("the window manager activates the window again", [&] { frm->activateWindow(); }),
          WaitFor("focus back", [&] { return QApplication::activeWindow() == frm.get(); }),
          Do("the watchdog's re-show",
             [&] {
                 // The option has the focus again after the box, and this return must not count as
                 // a choice.
                 EXPECT_EQ(QApplication::focusWidget(), frm->optTxMarvane);
                 // A missing heartbeat makes the timer's handler show the window again, this time
                 // modeless.
                 frm->PollHeartbeat = false;
                 frm->tmrForcePollResume_Timer();
                 EXPECT_FALSE(frm->isModal());
             })},
         false);
    EXPECT_EQ(stepsRun, 10u);
    // as a window manager would after the re-show
    ASSERT_TRUE(test::ActivateOther());
    frm->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frm.get(); }));
    EXPECT_EQ(QApplication::focusWidget(), frm->optTxMarvane); // the focus came back to it
    // One count for everything so far: opening, load, pages, lock, box and re-show.
    EXPECT_EQ(gotFocus, 0);
    EXPECT_TRUE(Settings().empty());

    // The operator's click is the operator's: it sends, and shows nothing but what the device
    // holds, here a device that keeps its converter.
    ASSERT_TRUE(frm->IsOpen());
    // The device will ignore the new converter, so the window has to return to the value the
    // device holds.
    sim->WithDevice([](sim::DeviceModel& d) { d.RefuseSetting("TX"); });
    QTest::mouseClick(frm->optTxOther, Qt::LeftButton, {},
                      QPoint(8, frm->optTxOther->height() / 2));
    EXPECT_EQ(gotFocus, 1);
    // The click sends its command exactly once, although the device refuses it.
    EXPECT_EQ(Settings(), Commands{"TX=0"});
    EXPECT_TRUE(frm->optTxMarvane->isChecked());
    // The steps ended with the window still open, so the test closes it itself.
    frm->CloseWindow();
}

// Tab into a group lands on its selected button: each group's tab stop is on the button the
// load selected.
TEST_F(SettingsTest, EachGroupsTabStopIsOnItsSelection) {
    // The three values are set before the load, and each must select its own button: shutdown off,
    // minimum compensation and standby.
    StartDevice(devices::kNewest, [](sim::DeviceModel& d) {
        d.State().AmpShutdown = false;
        d.State().TempComp = 'L';
        d.State().OperatingState = 'S';
    });
    Open({LoadEnded(), Do("tab stops", [&] {
              for (widgets::Frame* frame : frm->findChildren<widgets::Frame*>()) {
                  const auto options = frame->findChildren<widgets::OptionButton*>();
                  const auto selected = std::count_if(options.begin(), options.end(),
                                                      [](auto* b) { return b->isChecked(); });
                  // Frames without options have no tab stop to check, and hidden ones belong to
                  // groups this device does not show.
                  if (options.isEmpty() || frame->isHidden()) {
                      continue;
                  }
                  EXPECT_EQ(selected, 1) << frame->objectName().toStdString();
                  for (widgets::OptionButton* b : options) {
                      // Only the selected button accepts Tab; if the others did too, Tab would
                      // stop at every button of the group.
                      EXPECT_EQ(bool(b->focusPolicy() & Qt::TabFocus), b->isChecked())
                          << b->objectName().toStdString();
                  }
              }
              // Ties the selection to the device's state; the loop alone would also pass if the
              // load had selected the wrong buttons.
              EXPECT_TRUE(frm->optAmpShutdownOff->isChecked());
              EXPECT_TRUE(frm->optTempCompMin->isChecked());
              EXPECT_TRUE(frm->optModeStandby->isChecked());
          })});
    EXPECT_EQ(stepsRun, 2u);
}

// The setting writers against the simulated devices: each option group's exact frame and the
// display the device's echo gives, refused and odd echoes, the controller's configuration
// course, a failed exchange closing the window, the address change with its proof, and the
// focus rule: only the operator's focus sends.

#include "SettingsFixture.h"

#include "link/Frame.h"
#include "platform/FakeSettingsStore.h"

#include <QApplication>
#include <QTest>

using namespace settingstest;
using namespace SSPA_Public;
using widgets::OptionButton;

namespace {

using Device = std::function<void(sim::DeviceModel&)>;

OptionButton* Option(frmSettings& w, const char* name) {
    auto* button = w.findChild<OptionButton*>(name);
    EXPECT_NE(button, nullptr) << name;
    return button;
}

struct OptionCase {
    const char* what;
    const char* button;               // the one clicked
    Device device;                    // how the device answers this time
    Commands sent;                    // the frames that follow the click
    std::vector<const char*> checked; // the buttons shown after
};

class Writers : public SettingsTest {
protected:
    // Runs the cases one after the other in one opening, from the state the last one left.
    void RunOptionCases(const std::vector<OptionCase>& cases) {
        InLoadedWindow([&] {
            for (const OptionCase& c : cases) {
                SCOPED_TRACE(c.what);
                ResetDeviceAnswers();
                WithDevice(c.device);
                const size_t mark = Mark();
                OptionButton* button = Option(*frm, c.button);
                ASSERT_NE(button, nullptr);
                ShowPageOf(button);
                ASSERT_TRUE(button->isEnabled() && button->isVisible());
                Click(button);
                EXPECT_EQ(SentSince(mark), c.sent);
                ExpectFramesAtAddress(c.sent);
                for (const char* name : c.checked) {
                    OptionButton* shown = Option(*frm, name);
                    EXPECT_TRUE(shown && shown->isChecked()) << name;
                }
                ASSERT_TRUE(frm->IsOpen());
            }
        });
    }

    // The last frames on the line are exactly these commands at the device's address.
    void ExpectFramesAtAddress(const Commands& commands) {
        const std::vector<sim::ReceivedFrame> frames = sim->ReceivedCommands();
        ASSERT_GE(frames.size(), commands.size());
        for (size_t i = 0; i < commands.size(); ++i) {
            const sim::ReceivedFrame& f = frames[frames.size() - commands.size() + i];
            EXPECT_EQ(f.Raw, BuildFrame(DeviceAddress, commands[i]));
        }
    }
};

} // namespace

TEST_F(Writers, EachSSPAOptionSendsItsLetterAndShowsWhatTheDeviceEchoes) {
    StartDevice(devices::kNewest);
    const auto refuse = [](const char* item) {
        return [item](sim::DeviceModel& d) { d.RefuseSetting(item); };
    };
    const auto echo = [](const char* command, const char* reply) {
        return [command, reply](sim::DeviceModel& d) { d.OverrideReply(command, reply); };
    };
    RunOptionCases({
        {"generic converter", "optTxOther", {}, {"TX=0"}, {"optTxOther"}},
        {"the maker's converter", "optTxMarvane", {}, {"TX=1"}, {"optTxMarvane"}},
        {"a refused converter", "optTxOther", refuse("TX"), {"TX=0"}, {"optTxMarvane"}},
        {"shutdown off", "optAmpShutdownOff", {}, {"CS=D"}, {"optAmpShutdownOff"}},
        {"shutdown on", "optAmpShutdownOn", {}, {"CS=E"}, {"optAmpShutdownOn"}},
        {"fleeting", "optAlarmFleeting", {}, {"CA=F"}, {"optAlarmFleeting"}},
        {"latching", "optAlarmLatching", {}, {"CA=L"}, {"optAlarmLatching"}},
        // the writer reads an unknown word as latching, where the load reads it as fleeting
        {"an unknown style",
         "optAlarmFleeting",
         echo("CA=F", "CA=SOMETIMES"),
         {"CA=F"},
         {"optAlarmLatching"}},
        {"auxiliary low", "optAuxLow", {}, {"CX=L"}, {"optAuxLow"}},
        {"auxiliary high", "optAuxHigh", {}, {"CX=H"}, {"optAuxHigh"}},
        {"compensation off", "optTempCompOff", {}, {"S=U"}, {"optTempCompOff"}},
        {"compensation max", "optTempCompMax", {}, {"S=H"}, {"optTempCompMax"}},
        {"compensation min", "optTempCompMin", {}, {"S=L"}, {"optTempCompMin"}},
        {"compensation on", "optTempCompOn", {}, {"S=C"}, {"optTempCompOn"}},
        // letters without a compensation leave it; the beeper always follows the letters
        {"no compensation letter",
         "optTempCompMax",
         echo("S=H", "S=OTQR"),
         {"S=H"},
         {"optTempCompOn", "optBeeperOff", "optModeOnline"}},
        {"beeper on", "optBeeperOn", {}, {"S=A"}, {"optBeeperOn"}},
        {"beeper off", "optBeeperOff", {}, {"S=Q"}, {"optBeeperOff"}},
        {"standby", "optModeStandby", {}, {"S=S"}, {"optModeStandby"}},
        // the device is then told which PIN-diode point is on show
        {"maintenance", "optModeMaint", {}, {"S=M", "P00?"}, {"optModeMaint"}},
        {"online", "optModeOnline", {}, {"S=O"}, {"optModeOnline"}},
        // the mode shown is the device's, not the one picked, and then nothing is asked
        {"a refused maintenance",
         "optModeMaint",
         echo("S=M", "S=OAC"),
         {"S=M"},
         {"optModeOnline", "optTempCompOn", "optBeeperOn"}},
        {"fan fixed on", "optFanCtrlOff", {}, {"CF=D"}, {"optFanCtrlOff"}},
        {"fan thermal", "optFanCtrlOn", {}, {"CF=E"}, {"optFanCtrlOn"}},
    });
    // what the device now holds
    sim->WithDevice([](sim::DeviceModel& d) {
        EXPECT_EQ(d.State().OperatingState, 'O');
        EXPECT_EQ(d.State().TempComp, 'C');
        EXPECT_EQ(d.State().Beeper, 'Q');
        EXPECT_TRUE(d.State().FanThermal);
    });
}

TEST_F(Writers, TheControllersConfigurationAndPriority) {
    StartDevice(devices::kController);
    const auto echo = [](const char* command, const char* reply) {
        return [command, reply](sim::DeviceModel& d) { d.OverrideReply(command, reply); };
    };
    const auto priorityShown = [this](bool shown) {
        EXPECT_EQ(frm->fraZelmPriority->isHidden(), !shown);
        for (QWidget* c :
             {static_cast<QWidget*>(frm->fraZelmPriority), static_cast<QWidget*>(frm->optZelmNone),
              static_cast<QWidget*>(frm->optZelmPathA), static_cast<QWidget*>(frm->optZelmPathB)}) {
            EXPECT_EQ(widgets::OwnEnabled(c), shown) << c->objectName().toStdString();
        }
    };
    const std::vector<OptionCase> priorities = {
        {"path A", "optZelmPathA", {}, {"CP=A"}, {"optZelmPathA"}},
        {"path B", "optZelmPathB", {}, {"CP=B"}, {"optZelmPathB"}},
        {"none", "optZelmNone", {}, {"CP=N"}, {"optZelmNone"}},
        {"an echo of none", "optZelmPathA", echo("CP=A", "CP=N"), {"CP=A"}, {"optZelmNone"}},
        {"an echo naming no path", "optZelmPathB", echo("CP=B", "CP=X"), {"CP=B"}, {"optZelmNone"}},
    };
    InLoadedWindow(
        [&] {
            for (const OptionCase& c : priorities) {
                SCOPED_TRACE(c.what);
                ResetDeviceAnswers();
                WithDevice(c.device);
                const size_t mark = Mark();
                Click(Option(*frm, c.button));
                EXPECT_EQ(SentSince(mark), c.sent);
                EXPECT_TRUE(Option(*frm, c.checked[0])->isChecked());
            }
            ResetDeviceAnswers();

            size_t mark = Mark();
            Click(frm->optZelm_11);
            EXPECT_EQ(SentSince(mark), Commands{"CM=1"});
            EXPECT_TRUE(frm->optZelm_11->isChecked());
            priorityShown(false);

            // a device that stays at 1:1: no priority asked
            WithDevice([](sim::DeviceModel& d) { d.RefuseSetting("CM"); });
            mark = Mark();
            Click(frm->optZelm_12);
            EXPECT_EQ(SentSince(mark), Commands{"CM=2"});
            EXPECT_TRUE(frm->optZelm_11->isChecked());
            priorityShown(false);

            // 1:2: the priority is asked at once and shown
            ResetDeviceAnswers();
            WithDevice([](sim::DeviceModel& d) { d.State().Priority = 'B'; });
            mark = Mark();
            Click(frm->optZelm_12);
            EXPECT_EQ(SentSince(mark), (Commands{"CM=2", "CP?"}));
            EXPECT_TRUE(frm->optZelm_12->isChecked());
            EXPECT_TRUE(frm->optZelmPathB->isChecked());
            priorityShown(true);

            // a priority reply that names none changes nothing
            WithDevice([](sim::DeviceModel& d) { d.OverrideReply("CP?", "CP=X"); });
            mark = Mark();
            Click(frm->optZelm_12);
            EXPECT_EQ(SentSince(mark), (Commands{"CM=2", "CP?"}));
            EXPECT_TRUE(frm->optZelmPathB->isChecked());
            priorityShown(true);
            EXPECT_TRUE(frm->IsOpen());
        },
        false);
}

// The 1:2 course lets the event loop run once: a window closed meanwhile ends it at once, and a
// priority that cannot be read closes the window.
TEST_F(Writers, TheOneToTwoCourseEndsWhenTheWindowHasClosed) {
    StartDevice(devices::kController, [](sim::DeviceModel& d) { d.State().Configuration = '1'; });
    size_t mark = 0;
    Open({LoadEnded(), Do("1:2, closed during its wait",
                          [&] {
                              mark = Mark();
                              QTimer::singleShot(0, frm.get(), [this] { frm->CloseWindow(); });
                              Click(frm->optZelm_12);
                          })},
         false);
    EXPECT_EQ(SentSince(mark), (Commands{"CM=2", "CP?"}));
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_FALSE(widgets::OwnEnabled(frm->optZelmPathA)); // the course stopped before them

    TearDown();
    SetUp();
    StartDevice(devices::kController, [](sim::DeviceModel& d) { d.State().Configuration = '1'; });
    Override("CP?", "Q=1");
    Open({LoadEnded(), Do("1:2, no priority",
                          [&] {
                              mark = Mark();
                              Click(frm->optZelm_12);
                          })},
         false);
    EXPECT_EQ(SentSince(mark), (Commands{"CM=2", "CP?", "CP?", "CP?"}));
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_FALSE(frm->optZelmNone->isChecked() || frm->optZelmPathA->isChecked() ||
                 frm->optZelmPathB->isChecked());
    EXPECT_TRUE(messages.empty());
}

namespace {

struct FailureCase {
    const char* name;
    sim::DeviceIdentity identity;
    Device device;
    const char* after; // the load's query after which the writer runs
    std::function<void(frmSettings&)> write;
    std::string command;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// The operator's focus on a button, as the focus rule reports it.
std::function<void(frmSettings&)> Focus(const char* button) {
    return [button](frmSettings& w) { emit Option(w, button)->GotFocus(); };
}

// The operator's Enter in a box holding text.
std::function<void(frmSettings&)> Enter(const char* box, const char* text) {
    return [box, text](frmSettings& w) {
        auto* entry = w.findChild<widgets::EntryBox*>(box);
        ASSERT_NE(entry, nullptr) << box;
        entry->setText(text);
        int key = widgets::kKeyEnter;
        emit entry->KeyPress(key);
    };
}

std::vector<FailureCase> FailureCases() {
    const Device maintenance = [](sim::DeviceModel& d) { d.State().OperatingState = 'M'; };
    return {
        {"Configuration", devices::kController, {}, "U?", Focus("optZelm_12"), "CM=2"},
        {"Priority", devices::kController, {}, "U?", Focus("optZelmPathA"), "CP=A"},
        {"Converter", devices::kNewest, {}, "CV?", Focus("optTxOther"), "TX=0"},
        {"Shutdown", devices::kNewest, {}, "CV?", Focus("optAmpShutdownOff"), "CS=D"},
        {"Fan", devices::kNewest, {}, "CV?", Focus("optFanCtrlOff"), "CF=D"},
        {"AuxiliarySense", devices::kNewest, {}, "CV?", Focus("optAuxLow"), "CX=L"},
        {"AlarmStyle", devices::kNewest, {}, "CV?", Focus("optAlarmFleeting"), "CA=F"},
        {"StatusLetter", devices::kNewest, {}, "CV?", Focus("optBeeperOff"), "S=Q"},
        // shown in maintenance mode, a failed "S=M" asks no PIN-diode point afterwards
        {"Maintenance", devices::kNewest, maintenance, "CF?", Focus("optModeMaint"), "S=M"},
        {"Threshold", devices::kNewest, {}, "CV?", Enter("txtRFMin", "12"), "T1= 12"},
        {"RFLevelPoint", devices::kNewest, {}, "CV?", Enter("txtRFVolts", "1"), "R00= 1"},
        // nor does a failed PIN-diode point
        {"PiNPoint", devices::kNewest, maintenance, "CF?", Enter("txtPiNDAC", "5"), "P00=5"},
        {"RFTempCompPoint", devices::kNewest, {}, "H01?", Enter("txtRFTCComp", "1"), "RT01.-20= 1"},
        {"SystemPoint", devices::kNewest, {}, "R00?", Enter("txtTCComp", "1"), "H01.-40= 1"},
        {"OlderSystemPoint", devices::kOlder, {}, "R00?", Enter("txtTCComp", "D"), "H-050=D"},
    };
}

class FailedWriter : public SettingsTest, public ::testing::WithParamInterface<FailureCase> {};

} // namespace

// A garbled line fails every attempt: the window closes without a message and nothing more goes
// out, neither the rest of the load nor anything of the handler that ran the writer.
TEST_P(FailedWriter, ClosesTheWindowWithoutAMessage) {
    const FailureCase& c = GetParam();
    StartDevice(c.identity, c.device);
    size_t mark = 0;
    Open({Received(c.after), Do("write on a garbled line",
                                [&] {
                                    sim->SetFault(sim::Fault::WrongChecksum);
                                    mark = Mark();
                                    c.write(*frm);
                                    EXPECT_FALSE(frm->IsOpen());
                                })},
         false);
    EXPECT_EQ(stepsRun, 2u);
    EXPECT_EQ(SentSince(mark), (Commands{c.command, c.command, c.command}));
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_FALSE(SettingsWindowOpen);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedWriter, ::testing::ValuesIn(FailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Writers, ASilentDeviceClosesTheWindow) {
    StartDevice(devices::kNewest);
    size_t mark = 0;
    Open({LoadEnded(), Do("unlock", [&] { Unlock(); }),
          Do("a silent device",
             [&] {
                 sim->SetFault(sim::Fault::Silence);
                 mark = Mark();
                 Click(frm->optAmpShutdownOff);
             })},
         false);
    EXPECT_EQ(SentSince(mark), (Commands{"CS=D", "CS=D", "CS=D"}));
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_TRUE(messages.empty());
}

namespace {

struct AddressCase {
    const char* name;
    const char* typed;
    std::function<void(sim::Simulator&)> line; // the device and whoever else is on the line
    Commands frames;                           // every frame after Enter, answered or not
    int address;                               // where the device was told to go
    bool moved;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

void Refuses(sim::Simulator& s) {
    s.WithDevice([](sim::DeviceModel& d) { d.RefuseSetting("U"); });
}

std::vector<AddressCase> AddressCases() {
    return {
        {"Moves", "7", {}, {"U=G", "U?"}, 7, true},
        {"ToZero", "0", {}, {"U=@", "U?"}, 0, true},
        {"HeldToThirtyOne", "40", {}, {"U=_", "U?"}, 31, true},
        // the change's own echo may go astray: the answer at the new address decides
        {"EchoLost",
         "7",
         [](sim::Simulator& s) { s.SetFault(sim::Fault::Silence, 1); },
         {"U=G", "U?"},
         7,
         true},
        {"NoAnswer", "7", Refuses, {"U=G", "U?", "U?", "U?"}, 7, false},
        // address 0 takes a reply from any address: only the address it names proves the move
        {"AnotherDeviceAnswers",
         "0",
         [](sim::Simulator& s) {
             Refuses(s);
             sim::DeviceModel other(sim::DeviceIdentity::Controller(3));
             other.State().AnswersAddressZero = true;
             s.AddDevice(std::move(other));
         },
         {"U=@", "U?"},
         0,
         false},
        {"TheUnmovedDeviceAnswers",
         "0",
         [](sim::Simulator& s) {
             Refuses(s);
             s.WithDevice([](sim::DeviceModel& d) { d.State().AnswersAddressZero = true; });
         },
         {"U=@", "U?"},
         0,
         false},
    };
}

class AddressChange : public SettingsTest, public ::testing::WithParamInterface<AddressCase> {};

} // namespace

TEST_P(AddressChange, MovesTheDeviceOnlyWhenItAnswersAtTheNewAddress) {
    const AddressCase& c = GetParam();
    constexpr int kOld = 5;
    StartDevice(sim::DeviceIdentity::Controller(kOld));
    platform::FakeSettingsStore store; // after the line's own
    platform::ScopedSettingsStoreForTest useStore(store);
    size_t mark = 0;
    bool stayed = false;
    Open({LoadEnded(), Do("enter", [&] {
              if (c.line) {
                  c.line(*sim);
              }
              mark = sim->ReceivedCommands().size();
              Type(frm->txtSSPAAddress, c.typed);
              stayed = frm->IsOpen();
          })});
    EXPECT_EQ(stepsRun, 2u);

    const std::vector<sim::ReceivedFrame> all = sim->ReceivedCommands();
    Commands frames;
    for (size_t i = mark; i < all.size(); ++i) {
        frames.push_back(all[i].Command);
        // the change goes to the old address, the proof to the new one
        EXPECT_EQ(all[i].Raw[1], AddressChar(i == mark ? kOld : c.address)) << all[i].Raw;
    }
    EXPECT_EQ(frames, c.frames);
    const int now = c.moved ? c.address : kOld;
    EXPECT_EQ(DeviceAddress, now);
    EXPECT_EQ(connectAddress->Value(), now);
    EXPECT_EQ(frm->updwnSSPAAddress->Value(), now);
    EXPECT_EQ(frm->txtSSPAAddress->text(), QString::number(now));
    std::vector<QString> stored;
    for (const auto& w : store.Writes()) {
        EXPECT_EQ(w.application, ProgramTitle);
        EXPECT_EQ(w.section, "Properties");
        EXPECT_EQ(w.key, "ConnectAddress");
        stored.push_back(w.value);
    }
    const QString told = QString::number(c.address);
    const std::vector<QString> expected =
        c.moved ? std::vector<QString>{told} : std::vector<QString>{told, QString::number(kOld)};
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stayed, c.moved);
    if (c.moved) {
        EXPECT_TRUE(messages.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Exclamation);
        EXPECT_EQ(messages[0].title, ProgramTitle);
        EXPECT_EQ(messages[0].text, "Address Change Failed");
        EXPECT_FALSE(frm->IsOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, AddressChange, ::testing::ValuesIn(AddressCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab into a group lands on its selection and sends that choice again; Tab through a page
// sends each group's choice once and nothing else. An arrow key within a group sends the button
// it reaches; a click on the button that has the focus sends nothing.
TEST_F(Writers, OnlyTheOperatorsFocusSends) {
    StartDevice(devices::kNewest);
    const struct {
        QFrame* frmSettings::*page;
        Commands sent;
    } pages[] = {
        {&frmSettings::fraStandard, {"TX=1"}},
        {&frmSettings::fraAdvanced, {"CA=L", "CS=E", "CX=H", "S=A", "S=C"}},
        {&frmSettings::fraFactory, {"CF=E", "S=O"}},
    };
    InLoadedWindow([&] {
        QTabBar* bar = frm->tabSettings->Bar();
        for (const auto& p : pages) {
            ShowPageOf((frm.get()->*p.page)->findChild<OptionButton*>());
            ParkFocus();
            const size_t mark = Mark();
            for (int tab = 0; tab < 100; ++tab) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget() == bar) {
                    break;
                }
            }
            Commands sent = SentSince(mark);
            std::sort(sent.begin(), sent.end());
            EXPECT_EQ(sent, p.sent) << (frm.get()->*p.page)->objectName().toStdString();
        }

        // an arrow key moves within the group, and the operator's move sends
        ShowPageOf(frm->optTempCompOn);
        ParkFocus();
        QTest::keyClick(frm.get(), Qt::Key_T, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), frm->optTempCompOn);
        size_t mark = Mark();
        QTest::keyClick(frm->optTempCompOn, Qt::Key_Right);
        const struct {
            OptionButton* button;
            const char* sent;
        } letters[] = {{frm->optTempCompOff, "S=U"},
                       {frm->optTempCompMin, "S=L"},
                       {frm->optTempCompMax, "S=H"}};
        OptionButton* reached = nullptr;
        for (const auto& l : letters) {
            if (QApplication::focusWidget() == l.button) {
                reached = l.button;
                EXPECT_EQ(SentSince(mark), Commands{l.sent});
            }
        }
        ASSERT_NE(reached, nullptr);
        EXPECT_TRUE(reached->isChecked());

        // the focused button clicked again sends nothing
        mark = Mark();
        QTest::mouseClick(reached, Qt::LeftButton, {}, QPoint(8, reached->height() / 2));
        EXPECT_TRUE(SentSince(mark).empty());
    });
}

#pragma once

// The settings window on the offscreen platform with the shared device state as the main console
// leaves it after connecting, talking to the simulated device on the scripted port in virtual
// time (whole loads in no real time), or over a pseudo-terminal through the real serial adapter
// for the end-to-end runs. Launch() shows the window modally, so a test hands its actions to
// Open() as steps: each runs inside the window's event loop once its condition holds.

#include "link/Identification.h"
#include "link/SSPA_Public.h"
#include "platform/FakeSerialPort.h"
#include "settings/frmSettings.h"
#include "sim/Simulator.h"
#include "support/LinkedPort.h"
#include "tests/support/ScriptedDevice.h"
#include "tests/support/Steps.h"
#include "widgets/Dialogs.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace settingstest {

using Commands = std::vector<std::string>;

struct Message {
    widgets::MessageIcon icon;
    QString title;
    QString text;
};

// The device kind as the main console identifies it from the simulator's identity.
struct Kind {
    int16_t type;
    int16_t firmwareClass;
    int16_t platform;
};

inline Kind KindOf(const sim::DeviceIdentity& identity) {
    const int16_t firmwareClass = SSPA_Public::FirmwareClassOf(identity.FirmwareLabel);
    return {SSPA_Public::TypeIdentityOf(identity.TypeText).Type, firmwareClass,
            SSPA_Public::HardwarePlatformOf(firmwareClass, identity.PlatformText)};
}

inline sim::DeviceIdentity Sspa(const char* type, const char* firmware, const char* platform) {
    sim::DeviceIdentity identity;
    identity.TypeText = type;
    identity.FirmwareLabel = firmware;
    identity.PlatformText = platform;
    return identity;
}

// The devices the tests play, each named by what sets it apart for the window: type text,
// firmware label, platform text.
namespace devices {
// clang-format off
inline const sim::DeviceIdentity kNewest             = Sspa("120W C-BAND", "7734M-02 V6.10", "Tesk-2");
inline const sim::DeviceIdentity kNewest240W         = Sspa("240W C-BAND", "7734M-02 V6.10", "Tesk-2");
inline const sim::DeviceIdentity kNewestUnknownType  = Sspa("55W X-BAND",  "7734M-02 V6.10", "Tesk-2");
inline const sim::DeviceIdentity kFirmware6          = Sspa("120W C-BAND", "7734M-02 V6.0",  "Tesk-2");
inline const sim::DeviceIdentity kFirmware6_240W     = Sspa("240W C-BAND", "7734M-02 V6.0",  "Tesk-2");
inline const sim::DeviceIdentity kReflected          = Sspa("60W C-BAND",  "7734M-02 V6.10", "Vorlix-4");
inline const sim::DeviceIdentity kReflected120W      = Sspa("120W C-BAND", "7734M-02 V6.10", "Vorlix-4");
inline const sim::DeviceIdentity kReflectedFirmware6 = Sspa("60W C-BAND",  "7734M-02 V6.0",  "Vorlix-4");
inline const sim::DeviceIdentity kPlatform4KBand     = Sspa("40W K-BAND",  "7734M-02 V6.10", "Vorlix-4");
inline const sim::DeviceIdentity kPlatform4Unknown   = Sspa("55W X-BAND",  "7734M-02 V6.10", "Vorlix-4");
inline const sim::DeviceIdentity kPlatform3          = Sspa("240W C-BAND", "7734M-02 V6.10", "Vorl-3");
inline const sim::DeviceIdentity kPlatform1          = Sspa("80W K-BAND",  "7734M-02 V6.10", "Halm");
inline const sim::DeviceIdentity kOlder              = Sspa("120W C-BAND", "7734M-02 V5.12", "Halm");
inline const sim::DeviceIdentity kOlderKBand         = Sspa("40W K-BAND",  "7734M-02 V5.12", "Halm");
inline const sim::DeviceIdentity kController         = sim::DeviceIdentity::Controller(); // "Zelm RCU-12"
// clang-format on
} // namespace devices

// The shared identification state as the console leaves it for this device.
inline void SetSharedIdentity(const sim::DeviceIdentity& identity) {
    const Kind kind = KindOf(identity);
    SSPA_Public::DeviceType = kind.type;
    SSPA_Public::FirmwareClass = kind.firmwareClass;
    SSPA_Public::HardwarePlatform = kind.platform;
    SSPA_Public::DeviceAddress = uint8_t(identity.Address);
}

// The window's line to the simulated device on the scripted port in virtual time.
class ScriptedLine {
public:
    explicit ScriptedLine(sim::Simulator& device) : line_([&device] { return &device; }) {
        port_->SetPortOpen(true);
        SSPA_Public::AttachPort(port_.get());
    }
    ~ScriptedLine() { SSPA_Public::AttachPort(nullptr); }
    ScriptedLine(const ScriptedLine&) = delete;
    ScriptedLine& operator=(const ScriptedLine&) = delete;

private:
    test::ScriptedDevice line_;
    std::unique_ptr<platform::FakeSerialPort> port_ = line_.NewPort();
};

// "RT01?" ... : the queries of a run of table points, numbered from first to last.
inline Commands Points(const std::string& family, int first, int last) {
    Commands commands;
    for (int n = first; n <= last; ++n) {
        commands.push_back(family + (n < 10 ? "0" : "") + std::to_string(n) + "?");
    }
    return commands;
}

inline Commands Join(std::initializer_list<Commands> parts) {
    Commands all;
    for (const Commands& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

using test::Step;

class SettingsTest : public ::testing::Test {
protected:
    // How the window reaches the device; an end-to-end fixture sets PseudoTerminal.
    enum class Line { Scripted, PseudoTerminal };
    explicit SettingsTest(Line line = Line::Scripted) : line_(line) {}

    void SetUp() override {
        SSPA_Public::ResetSharedState();
        messages.clear();
        loadsEnded = 0;
        stepsRun = 0;
        widgets::SetMessageHookForTest(
            [this](widgets::MessageIcon icon, const QString& title, const QString& text) {
                messages.push_back({icon, title, text});
            });
    }

    void TearDown() override {
        frm.reset();
        owner.reset();
        link.reset();
        scripted.reset();
        if (sim) {
            sim->Stop();
        }
        sim.reset();
        widgets::SetMessageHookForTest({});
        widgets::SetHourglass(false);
        SSPA_Public::ResetSharedState();
    }

    // The simulated device, connected as the console leaves it; change lets a test set the
    // device's state before the port opens.
    void StartDevice(const sim::DeviceIdentity& identity,
                     const std::function<void(sim::DeviceModel&)>& change = {}) {
        sim = std::make_unique<sim::Simulator>(sim::DeviceModel(identity));
        if (change) {
            sim->WithDevice([&](sim::DeviceModel& d) { change(d); });
        }
        if (line_ == Line::Scripted) {
            scripted = std::make_unique<ScriptedLine>(*sim);
        } else {
            std::string error;
            ASSERT_TRUE(sim->Start(&error)) << error;
            link = std::make_unique<support::LinkedPort>(sim->PortPath());
            // a pseudo-terminal ignores the rate; a fast one only shortens the transmit waits
            ASSERT_TRUE(link->Port().SetSettings("115200,n,8,1"));
            ASSERT_TRUE(link->Open(&error)) << error;
        }
        SetSharedIdentity(identity);
        SSPA_Public::RemoteLockout =
            sim->WithDevice([](sim::DeviceModel& d) { return d.RemoteLockout(); });
        MakeWindow();
    }

    void MakeWindow() {
        if (frm) {
            return;
        }
        owner = std::make_unique<QWidget>();
        owner->setGeometry(120, 80, 640, 480);
        readout = new QLabel("-99.9 dBm", owner.get());
        QFont font = readout->font();
        font.setPointSizeF(11.25);
        readout->setFont(font);
        // the main window's connection address, which an address change moves
        connectAddress = new widgets::SpinButton(owner.get());
        connectAddress->SetMax(31);
        connectAddress->SetValue(SSPA_Public::DeviceAddress);
        frm = std::make_unique<frmSettings>(
            owner.get(), readout, [this](int address) { connectAddress->SetValue(address); });
        QObject::connect(frm.get(), &frmSettings::LoadEnded, [this] { ++loadsEnded; });
    }

    static Step Do(std::string what, std::function<void()> then) {
        return test::Do(std::move(what), std::move(then));
    }
    static Step WaitFor(std::string what, std::function<bool()> until) {
        return test::WaitFor(std::move(what), std::move(until));
    }
    // The load of this opening has ended.
    Step LoadEnded() {
        const int before = loadsEnded;
        return WaitFor("the load", [this, before] { return loadsEnded > before; });
    }
    // The device has received this command (count times).
    Step Received(std::string command, int count = 1) {
        return WaitFor("command " + command, [this, command, count] {
            const Commands sent = Sent();
            return std::count(sent.begin(), sent.end(), command) >= count;
        });
    }

    // Opens the window and runs the steps inside it; returns when Launch() has returned. With
    // close set, the window is closed after the last step. A step waiting longer than timeoutMs
    // fails the test.
    void Open(std::vector<Step> steps, bool close = true, int timeoutMs = 30000) {
        // in virtual time the steps are checked at each virtual millisecond
        stepsRun = test::RunSteps(
            steps, timeoutMs, [this] { frm->Launch(); },
            [this, close] {
                if (close && frm->IsOpen() && frm->isModal()) {
                    frm->CloseWindow();
                }
            },
            line_ == Line::Scripted ? 0 : 5);
    }

    // Opens the window and, once its load has ended, it is the active window and (with unlock)
    // its edit lock is open, runs check in it; then closes it. Every step runs, check to its end,
    // and no message is shown.
    void InLoadedWindow(const std::function<void()>& check, bool unlock = true) {
        bool done = false;
        Open({LoadEnded(),
              WaitFor("active", [this] { return QApplication::activeWindow() == frm.get(); }),
              Do("unlock",
                 [this, unlock] {
                     if (unlock) {
                         Unlock();
                     }
                 }),
              Do("check", [&] {
                  check();
                  done = true;
              })});
        EXPECT_EQ(stepsRun, 4u);
        EXPECT_TRUE(done) << "the check ended early";
        EXPECT_TRUE(messages.empty());
    }

    // A round trip: changes the device from the unlocked window, closes it, checks what the
    // device holds, forgets the window's tables and opens it again to check what it shows.
    void ChangeAndReadBack(const std::function<void()>& change,
                           const std::function<void(sim::DeviceState&)>& held,
                           const std::function<void()>& shown) {
        InLoadedWindow(change);
        ASSERT_FALSE(HasFailure());
        ASSERT_FALSE(frm->IsOpen());
        sim->WithDevice([&](sim::DeviceModel& d) { held(d.State()); });

        frm->RFLevelTable = {};
        frm->PiNTable = {};
        frm->RFTempCompTable = {};
        frm->TempCompTable = {};
        Open({LoadEnded(), Do("shown", shown)});
        EXPECT_EQ(stepsRun, 2u);
        EXPECT_TRUE(messages.empty());
    }
    // The table point on show, by the operator's spin button.
    static void Show(widgets::SpinButton* spin, int point) { spin->SetValue(point); }

    Commands Sent() const { return sim->ReceivedCommandTexts(); }
    size_t Mark() const { return Sent().size(); }
    Commands SentSince(size_t mark) const {
        const Commands sent = Sent();
        return mark < sent.size() ? Commands(sent.begin() + long(mark), sent.end()) : Commands{};
    }

    // The page that holds control in front, as the operator's click on its tab puts it.
    void ShowPageOf(const QWidget* control) {
        const QFrame* pages[] = {frm->fraStandard, frm->fraAdvanced, frm->fraFactory};
        for (int tab = 1; tab <= 3; ++tab) {
            if (pages[tab - 1]->isAncestorOf(control) && frm->tabSettings->SelectedIndex() != tab) {
                QTabBar* bar = frm->tabSettings->Bar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center());
            }
        }
    }
    // The focus on the tab strip, put there by code: nothing is sent.
    void ParkFocus() {
        widgets::ProgrammaticChange quiet;
        frm->tabSettings->Bar()->setFocus(Qt::OtherFocusReason);
    }
    void Unlock() {
        if (frm->SettingsLocked) {
            ShowPageOf(frm->fraShutdown);
            QTest::mouseClick(frm->cmdUnlock, Qt::LeftButton);
        }
    }
    // The operator clicks an option button that does not have the focus.
    void Click(widgets::OptionButton* button) {
        ShowPageOf(button);
        ParkFocus();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The operator clicks into a box, types over its text and presses Enter (or the given key).
    void Type(widgets::EntryBox* box, const QString& text, Qt::Key key = Qt::Key_Return) {
        ShowPageOf(box);
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Backspace);
        }
        QTest::keyClicks(box, text);
        if (key != Qt::Key_unknown) {
            QTest::keyClick(box, key);
        }
    }
    // Sets the device's answers for one case; Reset undoes them.
    void WithDevice(const std::function<void(sim::DeviceModel&)>& change) {
        if (change) {
            sim->WithDevice([&](sim::DeviceModel& d) { change(d); });
        }
    }
    void ResetDeviceAnswers() {
        sim->WithDevice([](sim::DeviceModel& d) {
            d.ClearOverrides();
            d.AcceptAllSettings();
        });
    }

    // The frames that set something on the device.
    Commands Settings() const {
        Commands settings;
        for (const std::string& c : Sent()) {
            if (c.find('=') != std::string::npos) {
                settings.push_back(c);
            }
        }
        return settings;
    }

    void Override(const std::string& command, const std::string& reply) {
        sim->WithDevice([&](sim::DeviceModel& d) { d.OverrideReply(command, reply); });
    }
    void Ignore(const std::string& command) {
        sim->WithDevice([&](sim::DeviceModel& d) { d.IgnoreCommand(command); });
    }

    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<ScriptedLine> scripted;
    std::unique_ptr<support::LinkedPort> link;
    std::unique_ptr<QWidget> owner;
    QLabel* readout = nullptr;
    widgets::SpinButton* connectAddress = nullptr;
    std::unique_ptr<frmSettings> frm;
    std::vector<Message> messages;
    int loadsEnded = 0;
    size_t stepsRun = 0;

private:
    Line line_;
};

} // namespace settingstest

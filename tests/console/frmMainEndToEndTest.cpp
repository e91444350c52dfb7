// End to end over a pseudo-terminal and the real serial adapter: the main window opens the port
// stored for COM1, identifies each kind of device and polls its cycle, and closes the port on
// Disconnect; a port that cannot open and a device that does not answer fail the connection;
// and clicks given while a sender waits for the device wait for it.

#include "ConsoleFixture.h"

#include "tests/support/QueuedInput.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"

#include <QTest>

using namespace SSPA_Public;
using Commands = std::vector<std::string>;

namespace {

class ConsoleEndToEnd : public ConsoleTest {
protected:
    ConsoleEndToEnd() : ConsoleTest(Line::PseudoTerminal) {}
};

const Commands kSingleModuleCycle = {"VR?", "S?", "VR?", "A?", "VR?", "VT?"};
const Commands kTwoModuleCycle = {"VR?", "S?", "VR?", "A?", "VR?", "VT?",
                                  "VR?", "S?", "VR?", "A?", "VR?", "VT2?"};

struct IdentityCase {
    const char* type;
    const char* firmware;
    const char* platform;
    int deviceType;
    bool singleModule;
    bool kBand;
    int firmwareClass;
    int hardwarePlatform;
    Commands identification;
    bool unknownType;
};

const Commands kFullIdentification = {"CT?", "CV?", "CP?", "CH?", "G?"};
const Commands kClassOneIdentification = {"CT?", "CV?", "G?"};

} // namespace

TEST_F(ConsoleEndToEnd, ConnectIdentifiesEachSSPAAndPollsItsCycle) {
    const IdentityCase cases[] = {
        {"120W C-BAND", "7734M-02 V6.0", "Tesk-2", CBand120W, true, false, 2, 2,
         kFullIdentification, false},
        {"240W C-BAND", "7734M-02 V6.10", "Vorlix-B", CBand240W, false, false, 3, 4,
         kFullIdentification, false},
        {"80W K-BAND", "7734M-02 V5.12", "Tesk-2", KBand80W, false, true, 1, 1,
         kClassOneIdentification, false},
        {"40W K-BAND", "7734M-02 V6.0", "Vorl", KBand40W, true, true, 2, 3, kFullIdentification,
         false},
        {"60W C-BAND", "7734M-02 V10.2", "Tesk", CBand60W, true, false, 1, 1,
         kClassOneIdentification, false},
        {"Mystery amplifier", "7734M-02 V6.0", "Halm", UnknownSSPA, false, false, 2, 1,
         kFullIdentification, true},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.type);
        SSPA_Public::ResetSharedState();
        messages.clear();
        sim::DeviceIdentity identity;
        identity.TypeText = c.type;
        identity.FirmwareLabel = c.firmware;
        identity.PlatformText = c.platform;
        StartDevice(identity);
        Load();
        const Commands& cycle = c.singleModule ? kSingleModuleCycle : kTwoModuleCycle;
        bool shownWhilePolling = false;
        Run({Step{"a cycle and a half",
                  [&] { return SentCount() >= c.identification.size() + cycle.size() + 3; },
                  [&] {
                      shownWhilePolling = !frm->fraRF->isHidden() &&
                                          frm->fraZelmStatus->isHidden() &&
                                          frm->lblTempMod2->isHidden() == c.singleModule;
                      EXPECT_EQ(frm->windowTitle(),
                                QString("Marvane Teroval v2.01 : Connected to ") + c.type);
                      EXPECT_EQ(frm->cmdConnect->text(), "Dis&connect");
                      EXPECT_EQ(frm->mnuSSPASettings->text(), "SSPA &Settings");
                      EXPECT_EQ(frm->mnuSnapshot->text(), "&Save Snapshot (SSPA)");
                      EXPECT_FALSE(widgets::OwnEnabled(frm->txtConnectAddress));
                      EXPECT_TRUE(widgets::OwnEnabled(frm->optOnline));
                  }}});
        const Commands sent = Sent();
        EXPECT_EQ(Slice(sent, 0, c.identification.size()), c.identification);
        EXPECT_EQ(Slice(sent, c.identification.size(), cycle.size()), cycle);
        EXPECT_EQ(Slice(sent, c.identification.size() + cycle.size(), 3), Slice(cycle, 0, 3));
        EXPECT_TRUE(shownWhilePolling);
        EXPECT_EQ(DeviceType, c.deviceType);
        EXPECT_EQ(SingleModule, c.singleModule);
        EXPECT_EQ(KBand, c.kBand);
        EXPECT_EQ(FirmwareClass, c.firmwareClass);
        EXPECT_EQ(HardwarePlatform, c.hardwarePlatform);
        EXPECT_EQ(frm->PollCycleLength(), int(cycle.size()));
        EXPECT_EQ(messages.size(), c.unknownType ? 1u : 0u);
        if (c.unknownType && !messages.empty()) {
            EXPECT_EQ(messages[0].text, "Unknown SSPA Type");
        }
        // Disconnected again.
        EXPECT_EQ(frm->cmdConnect->text(), "&Connect");
        EXPECT_EQ(frm->windowTitle(), "Marvane Teroval v2.01 : No Connection");
        EXPECT_FALSE(frm->comConnect().PortOpen());
        EXPECT_FALSE(frm->tmrFlasher.isActive());
        EXPECT_TRUE(widgets::OwnEnabled(frm->txtConnectAddress));
        EXPECT_FALSE(widgets::OwnEnabled(frm->optOnline));
        frm.reset();
        sim.reset();
    }
}

TEST_F(ConsoleEndToEnd, ConnectFailures) {
    // Nothing on port 1.
    platform::StorePortDevice(1, "/dev/teroval-no-such-port");
    Load();
    Run({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Information);
    EXPECT_EQ(messages[0].text, "Unable to open COM1");
    EXPECT_EQ(frm->cmdConnect->text(), "&Connect");

    // A device that does not answer.
    messages.clear();
    StartDevice();
    sim->SetFault(sim::Fault::Silence);
    Run({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Exclamation);
    EXPECT_EQ(messages[0].text, "Connection Failed");
    EXPECT_EQ(frm->windowTitle(), "Marvane Teroval v2.01 : No Connection");
    EXPECT_EQ(frm->cmdConnect->text(), "&Connect");
    EXPECT_FALSE(frm->comConnect().PortOpen());
    EXPECT_EQ(Sent(), (Commands{"CT?", "CT?", "CT?"}));

    // An SSPA whose gain read fails.
    messages.clear();
    sim->ClearFaults();
    sim->ClearLog();
    sim->WithDevice([](sim::DeviceModel& d) { d.IgnoreCommand("G?"); });
    Run({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Connection Failed");
    EXPECT_EQ(Sent().back(), "G?");
}

// Two clicks on the gain's up arrow, queued from the simulator's thread while the first click's
// gain is sent: the real adapter's wait for the answer lets neither in, and each steps and sends
// in turn once the first has been answered.
TEST_F(ConsoleEndToEnd, ClicksGivenWhileASenderWaitsFollowInOrder) {
    StartDevice();
    Load();
    const auto gains = [this] {
        Commands gains;
        for (const std::string& c : Sent()) {
            if (c.rfind("G=", 0) == 0) {
                gains.push_back(c);
            }
        }
        return gains;
    };
    Run({AfterCommands(4),
         Do("click the up arrow",
            [&] {
                const QPoint upArrow(frm->updwnGainAdjust->width() / 2,
                                     frm->updwnGainAdjust->height() / 4);
                const test::PlatformClick click = test::ClickAt(frm->updwnGainAdjust, upArrow);
                hook.Set([click](const std::string& command) {
                    if (command.rfind("G=", 0) != 0) {
                        return false;
                    }
                    test::Queue(click);
                    test::Queue(click);
                    return true;
                });
                QTest::mouseClick(frm->updwnGainAdjust, Qt::LeftButton, {}, upArrow);
                EXPECT_EQ(gains(), (Commands{"G=-2.3"})) << "not yet";
            }),
         WaitFor("three gains", [&] { return gains().size() >= 3; }), AfterCommands(2)});
    EXPECT_EQ(gains(), (Commands{"G=-2.3", "G=-2.1", "G=-1.9"}));
    EXPECT_EQ(frm->txtGainAdjust->text(), "-1.9");
    EXPECT_DOUBLE_EQ(sim->WithDevice([](sim::DeviceModel& d) { return d.State().Gain; }), -1.9);
}

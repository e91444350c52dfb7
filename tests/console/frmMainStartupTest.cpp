// Start-up: the stored options and their messages, the window's first state.

#include "ConsoleFixture.h"

#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "widgets/FocusRules.h"
#include "widgets/SpinButton.h"

#include <QGuiApplication>
#include <QScreen>

using SSPA_Public::ProgramTitle;

namespace {

// These tests drive the main window through start-up against a fake settings store, a fake counter
// and a fake serial port. Stored text goes into the store first, then the window loads, and the
// results are read from three places: the window's controls, its serial port object and the
// globals in SSPA_Public. The message boxes shown on the way are collected and compared as well.
// Because the options live in globals, a test that loads more than once has to reset them in
// between.
const char* kDataFormatMessage =
    "Corrupted Registry entry for data format or baud rate, using default.";
const char* kHandshakingMessage = "Corrupted Registry entry for handshaking, using default.";
const char* kAddressMessage = "Corrupted Registry entry for address, using default.";

// One row of the table: the entries to store, then what must hold after loading. Rows are filled
// by position, so a field added in the middle shifts the values in each of them.
struct OptionsCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    std::vector<const char*> messages;
    const char* settings;
    int commPort;
    int handshaking;
    int address;
    bool audible;
    bool rs232;
    int rs485;
};

} // namespace

TEST_F(ConsoleTest, StoredOptionsAreAppliedWithTheirMessages) {
    // Each bad entry falls back alone: with "9600,x,8,1" and handshaking "2", the format returns
    // to 9600,n,8,1 while handshaking stays 2. Falling back is not the same for all keys. A
    // missing AudibleNotify gives true, but the unreadable "xyz" gives false, and a bad CommPort
    // becomes 1 without a message.
    const OptionsCase cases[] = {
        {"empty store", {}, {}, "9600,n,8,1", 1, 0, 0, true, true, 0},
        {"all valid",
         {{"Settings", "2400,E,7,1"},
          {"CommPort", "2"},
          {"Handshaking", "2"},
          {"ConnectAddress", "17"},
          {"AudibleNotify", "False"},
          {"RS232", "False"},
          {"RS485Control", "1"}},
         {},
         "2400,e,7,1",
         2,
         2,
         17,
         false,
         false,
         1},
        {"address too high",
         {{"ConnectAddress", "32"}},
         {kAddressMessage},
         "9600,n,8,1",
         1,
         0,
         0,
         true,
         true,
         0},
        {"address negative",
         {{"ConnectAddress", "-1"}},
         {kAddressMessage},
         "9600,n,8,1",
         1,
         0,
         0,
         true,
         true,
         0},
        {"address not a number",
         {{"ConnectAddress", "abc"}},
         {kAddressMessage},
         "9600,n,8,1",
         1,
         0,
         0,
         true,
         true,
         0},
        {"address halves to even",
         {{"ConnectAddress", "7.5"}},
         {},
         "9600,n,8,1",
         1,
         0,
         8,
         true,
         true,
         0},
        {"rejected settings, valid handshaking",
         {{"Settings", "9600,x,8,1"}, {"Handshaking", "2"}},
         {kDataFormatMessage},
         "9600,n,8,1",
         1,
         2,
         0,
         true,
         true,
         0},
        {"every corrupt entry in key order",
         {{"Settings", "fast"}, {"Handshaking", "5"}, {"ConnectAddress", "99"}},
         {kDataFormatMessage, kHandshakingMessage, kAddressMessage},
         "9600,n,8,1",
         1,
         0,
         0,
         true,
         true,
         0},
        {"unusable port number: no message",
         {{"CommPort", "abc"}},
         {},
         "9600,n,8,1",
         1,
         0,
         0,
         true,
         true,
         0},
        {"rejected port number: no message",
         {{"CommPort", "99"}},
         {},
         "9600,n,8,1",
         1,
         0,
         0,
         true,
         true,
         0},
        {"no Boolean text: False without a message",
         {{"AudibleNotify", "xyz"}, {"RS232", "maybe"}, {"RS485Control", "abc"}},
         {},
         "9600,n,8,1",
         1,
         0,
         0,
         false,
         false,
         0},
        {"numbers as Booleans",
         {{"AudibleNotify", "0"}, {"RS232", "-1"}},
         {},
         "9600,n,8,1",
         1,
         0,
         0,
         false,
         true,
         0},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are globals, so without this a value such as address 17 from the second row
        // could leak into the rows that expect the default.
        SSPA_Public::ResetSharedState();
        store = platform::FakeSettingsStore();
        messages.clear();
        for (const auto& [key, value] : c.stored) {
            store.Preset(ProgramTitle, "Properties", key, value);
        }
        Load();
        // Comparing the whole list checks the number and order of the messages too, so a row with
        // no expected messages fails if a box appears.
        std::vector<QString> texts;
        for (const ShownMessage& m : messages) {
            texts.push_back(m.text);
            EXPECT_EQ(m.icon, widgets::MessageIcon::Exclamation);
            EXPECT_EQ(m.title, ProgramTitle);
        }
        EXPECT_EQ(texts, std::vector<QString>(c.messages.begin(), c.messages.end()));
        EXPECT_EQ(frm->comConnect().Settings(), c.settings);
        EXPECT_EQ(frm->comConnect().CommPort(), c.commPort);
        EXPECT_EQ(frm->comConnect().Handshaking(), c.handshaking);
        EXPECT_FALSE(frm->comConnect().PortOpen());
        // The address is held in three places that must agree: the shared value, the spin button
        // and the text box. A stored "7.5" has to read 8 in all of them.
        EXPECT_EQ(SSPA_Public::DeviceAddress, c.address);
        EXPECT_EQ(frm->updwnConnectAddress->Value(), c.address);
        EXPECT_EQ(frm->txtConnectAddress->text(), QString::number(c.address));
        EXPECT_EQ(SSPA_Public::AudibleNotify, c.audible);
        EXPECT_EQ(SSPA_Public::RS232, c.rs232);
        EXPECT_EQ(SSPA_Public::RS485Control, c.rs485);
        // The window is destroyed before the next pass resets the globals and replaces the store.
        frm.reset();
    }
}

TEST_F(ConsoleTest, AChangedStoredAddressIsStoredBackAsShown) {
    store.Preset(ProgramTitle, "Properties", "ConnectAddress", "7.5");
    Load();
    // Exactly one write is expected, the rounded address. The assertion also stops the test before
    // an empty list is indexed.
    ASSERT_EQ(store.Writes().size(), 1u);
    EXPECT_EQ(store.Writes()[0], (platform::FakeSettingsStore::WriteRecord{
                                     ProgramTitle, "Properties", "ConnectAddress", "8"}));
}

TEST_F(ConsoleTest, StartsUnconnectedCentredAt640By480) {
    Load();
    EXPECT_EQ(frm->windowTitle(), "Marvane Teroval v2.01 : No Connection");
    EXPECT_EQ(frm->cmdConnect->text(), "&Connect");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frm->frameGeometry().size(), QSize(640, 480));
    // The screen's own origin is added because a primary screen need not start at 0,0. On a 1920 x
    // 1080 screen the offset is (640, 300).
    EXPECT_EQ(frm->frameGeometry().topLeft(),
              screen.topLeft() + QPoint((screen.width() - 640) / 2, (screen.height() - 480) / 2));
    // isHidden() reports a widget's own hidden state, whereas isVisible() would also be false
    // merely because a parent is not shown.
    EXPECT_TRUE(frm->fraZelmStatus->isHidden());
    EXPECT_TRUE(frm->imgAlarm->isHidden());
    EXPECT_TRUE(frm->imgOk->isHidden());
    // An idle readout holds a single space, not an empty string.
    for (QLabel* readout : {frm->lblTempMod1, frm->lblTempMod2, frm->lblRFLevel, frm->lblAlarm}) {
        EXPECT_EQ(readout->text(), " ");
    }
    // Only the connection controls can be used before a connect.
    EXPECT_FALSE(widgets::OwnEnabled(frm->cmdViewAlarms));
    EXPECT_FALSE(widgets::OwnEnabled(frm->optOnline));
    EXPECT_FALSE(frm->mnuSSPASettings->isEnabled());
    EXPECT_TRUE(frm->mnuSWOpt->isEnabled());
    EXPECT_TRUE(widgets::OwnEnabled(frm->txtConnectAddress));
    EXPECT_TRUE(widgets::OwnEnabled(frm->cmdConnect));
    EXPECT_FALSE(frm->tmrFlasher.isActive());
    EXPECT_TRUE(frm->tmrForcePollResume.isActive());
}

TEST_F(ConsoleTest, WithoutAHighResolutionCounterTheProgramEnds) {
    // The counter is declared before the scope and the window, so it is destroyed after both.
    platform::FakeCounter counter;
    counter.SetFrequencyAvailable(false);
    platform::ScopedTestCounter scope(counter);
    // The window is built here directly because the test needs the result of Form_Load().
    frmMain window;
    EXPECT_FALSE(window.Form_Load());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Critical);
    EXPECT_EQ(messages[0].text, "PC does not support high performance counters needed!");
    EXPECT_FALSE(window.isVisible());
}

// The options window may switch the line to RS-422/485 with RTS held on: the console raises RTS
// when it closes, whether or not the port is open.
TEST_F(ConsoleTest, ClosingTheOptionsWindowRaisesRtsForAHeldTransmitter) {
    platform::FakeCounter counter;
    // Only an observer: ownership of the fake port passes to whoever called the factory.
    platform::FakeSerialPort* port = nullptr;
    platform::SetSerialPortFactoryForTest([&] {
        auto fake = std::make_unique<platform::FakeSerialPort>(counter);
        port = fake.get();
        return fake;
    });
    Load();
    // The factory captures locals of this test by reference, so it is removed as soon as the
    // window has its port.
    platform::SetSerialPortFactoryForTest({});
    ASSERT_NE(port, nullptr);
    TestWindow options([] {
        SSPA_Public::RS232 = false;
        SSPA_Public::RS485Control = 1;
    });
    frm->OptionsWindow = &options;
    frm->mnuSWOpt->trigger();
    // This low level is the baseline: it shows that the second closing is what raises RTS.
    EXPECT_FALSE(port->RTSEnable());
    // RS232 is still false from the first launch, so only the transmitter control changes, from 1
    // to 0.
    options.OnLaunch = [] { SSPA_Public::RS485Control = 0; };
    frm->mnuSWOpt->trigger();
    EXPECT_TRUE(port->RTSEnable());
    EXPECT_FALSE(port->PortOpen());
}

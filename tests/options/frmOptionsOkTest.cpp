// OK applies the choices to the live port, sets the shared options and stores them; a refusal
// shows its message and leaves the port, the options and the store as they were.

#include "OptionsFixture.h"

#include <QTabBar>

using namespace test;
using Log = std::vector<std::string>;
using Writes = std::vector<platform::FakeSettingsStore::WriteRecord>;

namespace {

// The seven keys in the order they are written; "Engineer" is always "False".
Writes Stored(const QString& settings, const QString& commPort, const QString& handshaking,
              const QString& audible, const QString& rs232, const QString& rs485Control) {
    Writes writes;
    for (const auto& [key, value] :
         std::vector<std::pair<QString, QString>>{{"Settings", settings},
                                                  {"CommPort", commPort},
                                                  {"Handshaking", handshaking},
                                                  {"AudibleNotify", audible},
                                                  {"Engineer", "False"},
                                                  {"RS232", rs232},
                                                  {"RS485Control", rs485Control}}) {
        writes.push_back({"Teroval v2.01", "Properties", key, value});
    }
    return writes;
}

Message Information(const QString& text) {
    return {widgets::MessageIcon::Information, "Teroval v2.01", text};
}

struct PortNow {
    int commPort;
    std::string settings;
    int handshaking;
    bool open;
    static PortNow Of(const platform::SerialPort& port) {
        return {port.CommPort(), port.Settings(), port.Handshaking(), port.PortOpen()};
    }
    bool operator==(const PortNow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PortNow& p) {
    return out << "COM" << p.commPort << " " << p.settings << " handshaking " << p.handshaking
               << (p.open ? " open" : " closed");
}

} // namespace

namespace platform {
std::ostream& operator<<(std::ostream& out, const FakeSettingsStore::WriteRecord& w) {
    return out << w.key.toStdString() << "=" << w.value.toStdString();
}
} // namespace platform

TEST_F(OptionsTest, StoresEachChoiceAsItsExactTextInOrder) {
    const struct {
        const char* name;
        bool rs232;
        int rs485Control;
        int handshaking;
        std::function<void(frmOptions&)> choose;
        Writes stored;
        SharedOptions shared;
    } cases[] = {
        {"as opened",
         true,
         0,
         0,
         [](frmOptions&) {},
         Stored("9600,n,8,1", "1", "0", "True", "True", "0"),
         {true, false, true, 0}},
        // The window writes "E"; the port reads it back, and so stores it, in lower case.
        {"every list and RS-232 flow control",
         true,
         0,
         0,
         [](frmOptions& w) {
             Choose(w.cboPort, "Com2");
             Choose(w.cboSpeed, "1200");
             Choose(w.cboDataBits, "7");
             Choose(w.cboParity, "Even");
             Choose(w.cboStopBits, "2");
             w.optFlow[1]->click();
         },
         Stored("1200,e,7,2", "2", "2", "False", "True", "0"),
         {false, false, true, 0}},
        // RS-422/485 leaves with flow control "None" although the port had RTS/CTS.
        {"RS-422/485 with RTS control",
         true,
         0,
         2,
         [](frmOptions& w) {
             Choose(w.cboParity, "Odd");
             w.optRS4xx->click();
             w.opt485Control[1]->click();
         },
         Stored("9600,o,8,1", "1", "0", "True", "False", "1"),
         {true, false, false, 1}},
        // The selection made when the window opened counts as the choice.
        {"RTS control kept untouched",
         false,
         1,
         0,
         [](frmOptions&) {},
         Stored("9600,n,8,1", "1", "0", "True", "False", "1"),
         {true, false, false, 1}},
        {"a stored RS-485 control of 3 goes back as 0",
         false,
         3,
         0,
         [](frmOptions&) {},
         Stored("9600,n,8,1", "1", "0", "True", "False", "0"),
         {true, false, false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.Preset(1, "9600,n,8,1", c.handshaking, false);
        SSPA_Public::AudibleNotify = true;
        SSPA_Public::Engineer = true; // the window always gives False
        SSPA_Public::RS232 = c.rs232;
        SSPA_Public::RS485Control = int16_t(c.rs485Control);
        store.ClearWrites();
        Open();
        c.choose(*window);
        if (!c.shared.AudibleNotify) {
            ShowTab(1);
            window->optAudibleOff->click();
        }
        window->cmdOk->click();
        EXPECT_EQ(store.Writes(), c.stored);
        EXPECT_EQ(SharedOptions::Now(), c.shared);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(OptionsTest, ARefusalLeavesThePortTheOptionsAndTheStoreAsTheyWere) {
    const struct {
        const char* name;
        bool open;
        std::function<void(frmOptions&)> choose;
        std::function<void(ScriptedPort&)> refuse;
        const char* message;
        Log log; // what OK did to the port, the putting back included
    } cases[] = {
        {"a port that cannot be opened",
         false,
         [](frmOptions& w) { Choose(w.cboPort, "Com3"); },
         [](ScriptedPort& p) { p.Unopenable = {3}; },
         "Unable to use COM3",
         {"port 3", "open", "port 1"}},
        // The open port is closed to try the new number, and reopened at its own.
        {"a port that cannot be opened, while connected",
         true,
         [](frmOptions& w) { Choose(w.cboPort, "Com3"); },
         [](ScriptedPort& p) { p.Unopenable = {3}; },
         "Unable to use COM3",
         {"close", "port 3", "open", "port 1", "open"}},
        // The message gives the port's number as it stands, not the one refused.
        {"no port chosen",
         false,
         [](frmOptions& w) { w.cboPort->setCurrentIndex(-1); },
         [](ScriptedPort&) {},
         "Unable to use COM1",
         {"port 0"}},
        // The new port number goes back with the refused settings text.
        {"the data format",
         true,
         [](frmOptions& w) {
             Choose(w.cboPort, "Com2");
             Choose(w.cboSpeed, "300");
         },
         [](ScriptedPort& p) { p.RefuseSettings = true; },
         "Unable to use data format or data rate",
         {"close", "port 2", "open", "settings 300,N,8,1", "close", "port 1", "open"}},
        // A parity the list cannot show leaves it empty, and the text then has no parity.
        {"an upper-case parity",
         false,
         [](frmOptions&) {},
         [](ScriptedPort& p) { p.Reporting = "9600,N,8,1"; },
         "Unable to use data format or data rate",
         {"settings 9600,,8,1"}},
        {"the handshaking",
         false,
         [](frmOptions& w) {
             Choose(w.cboPort, "Com4");
             Choose(w.cboSpeed, "2400");
             w.optFlow[1]->click();
         },
         [](ScriptedPort& p) { p.RefuseHandshaking = true; },
         "Unable to use handshaking",
         {"port 4", "open", "close", "settings 2400,N,8,1", "handshaking 2", "port 1",
          "settings 9600,n,8,1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.Preset(1, "9600,n,8,1", 0, c.open);
        c.refuse(port);
        const PortNow before = PortNow::Of(port);
        SSPA_Public::AudibleNotify = true;
        SSPA_Public::RS232 = true;
        SSPA_Public::RS485Control = 0;
        const SharedOptions shared = SharedOptions::Now();
        messages.clear();
        Open();
        c.choose(*window);
        ShowTab(1);
        window->optAudibleOff->click();
        window->cmdOk->click();
        EXPECT_EQ(messages, std::vector<Message>{Information(c.message)});
        EXPECT_EQ(port.Log, c.log);
        EXPECT_EQ(PortNow::Of(port), before);
        EXPECT_EQ(SharedOptions::Now(), shared);
        EXPECT_TRUE(store.Writes().empty());
        // The window stays open with the operator's choices, to be corrected.
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->optAudibleOff->isChecked());
        window->cmdCancel->click();
    }
}

TEST_F(OptionsTest, TheOperatorCorrectsARefusedPortAndOkAgain) {
    port.Unopenable = {3};
    Open();
    Choose(window->cboPort, "Com3");
    window->cmdOk->click();
    EXPECT_EQ(messages, std::vector<Message>{Information("Unable to use COM3")});
    Choose(window->cboPort, "Com2");
    window->cmdOk->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(port.CommPort(), 2);
    ASSERT_EQ(store.Writes().size(), 7u);
    EXPECT_EQ(store.Writes()[1].value, "2");
}

// A stored port number beyond the list leaves it empty; OK then asks for port 0, which the port
// refuses, and the message names the number the port still has.
TEST_F(OptionsTest, APortBeyondTheListIsNamedAsItStands) {
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "connected" : "not connected");
        port.Preset(7, "9600,n,8,1", 0, open);
        messages.clear();
        Open();
        EXPECT_EQ(window->cboPort->currentIndex(), -1);
        window->cmdOk->click();
        EXPECT_EQ(messages, std::vector<Message>{Information("Unable to use COM7")});
        EXPECT_EQ(PortNow::Of(port), (PortNow{7, "9600,n,8,1", 0, open}));
        EXPECT_TRUE(store.Writes().empty());
        EXPECT_TRUE(window->isVisible());
        window->cmdCancel->click();
    }
}

// A new number is tried by opening the port; an open port is reopened there, as the polling
// goes on on it after the window has closed.
TEST_F(OptionsTest, TriesANewPortNumberByOpeningIt) {
    const struct {
        const char* name;
        bool open;
        const char* choice;
        Log log;
    } cases[] = {
        {"closed",
         false,
         "Com2",
         {"port 2", "open", "close", "settings 9600,N,8,1", "handshaking 0"}},
        {"open", true, "Com4", {"close", "port 4", "open", "settings 9600,N,8,1", "handshaking 0"}},
        // The same number leaves the port alone.
        {"same number, open", true, "Com1", {"settings 9600,N,8,1", "handshaking 0"}},
        {"same number, closed", false, "Com1", {"settings 9600,N,8,1", "handshaking 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.Preset(1, "9600,n,8,1", 0, c.open);
        Open();
        Choose(window->cboPort, c.choice);
        window->cmdOk->click();
        EXPECT_EQ(port.Log, c.log);
        EXPECT_EQ(port.CommPort(), window->cboPort->currentIndex() + 1);
        EXPECT_EQ(port.PortOpen(), c.open);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(OptionsTest, CancelOrTheCloseBoxChangesNothing) {
    SSPA_Public::RS485Control = 1;
    const SharedOptions shared = SharedOptions::Now();
    for (const auto close :
         {+[](frmOptions& w) { w.cmdCancel->click(); }, +[](frmOptions& w) { w.close(); },
          +[](frmOptions& w) { w.CloseWindow(); }}) {
        port.Preset(1, "9600,n,8,1", 0, true);
        Open();
        Choose(window->cboPort, "Com2");
        Choose(window->cboSpeed, "300");
        Choose(window->cboDataBits, "7");
        Choose(window->cboParity, "Odd");
        Choose(window->cboStopBits, "2");
        window->optFlow[1]->click();
        window->optRS4xx->click();
        window->opt485Control[0]->click();
        ShowTab(1);
        window->optAudibleOff->click();
        EXPECT_TRUE(window->optAudibleOff->isChecked());
        close(*window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(port.Log.empty());
        EXPECT_EQ(SharedOptions::Now(), shared);
        EXPECT_TRUE(store.Writes().empty());
        EXPECT_TRUE(messages.empty());
    }
    window->CloseWindow(); // a closed window: nothing
    EXPECT_FALSE(window->isVisible());
}

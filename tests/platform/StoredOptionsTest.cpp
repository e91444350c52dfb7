// The stored options: what the start-up makes of each stored text, and the texts the writers
// store, in their order.

#include "platform/StoredOptions.h"

#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "platform/FakeSettingsStore.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Presets, reads and writes must all use this same name, or the start-up would find none of the
// stored texts.
const char* kApplication = "Teroval v2.01";
const char* kDataFormatMessage =
    "Corrupted Registry entry for data format or baud rate, using default.";
const char* kHandshakingMessage = "Corrupted Registry entry for handshaking, using default.";
const char* kAddressMessage = "Corrupted Registry entry for address, using default.";

using Writes = std::vector<platform::FakeSettingsStore::WriteRecord>;

// The port's three options as one text: "COM1 9600,n,8,1 handshaking 0".
std::string PortText(const platform::SerialPort& port) {
    // Built from the port's getters, so it shows what the port took over and not what was stored:
    // "2400,E,7,1" appears as "2400,e,7,1".
    return "COM" + std::to_string(port.CommPort()) + " " + port.Settings() + " handshaking " +
           std::to_string(port.Handshaking());
}

TEST(StoredOptions, TheStartUpReadsEachTextAsItsKeyNeeds) {
    struct Case {
        // In the expected values, nullopt means that the start-up gives no value. A missing key
        // differs from an unreadable one: without RS232 the result is true, with "maybe" it is
        // nullopt. A missing address is nullopt, a corrupt one 0 with a message.
        std::vector<std::pair<const char*, const char*>> stored;
        std::vector<const char*> corrupt;
        std::string port;
        std::optional<int> address;
        std::optional<bool> audible;
        std::optional<bool> rs232;
        std::optional<int16_t> rs485;
    };
    // What a new fake port reports; a text that is refused must leave the port like this.
    const std::string untouched = "COM1 9600,n,8,1 handshaking 0";
    // Worked values: address 7.5 becomes 8, port 2.5 becomes 2 and RS485Control 0.5 becomes 0. For
    // the flags "0" is false and "-1" is true. "1e3" is not accepted as a number for RS485Control.
    const Case cases[] = {
        {{}, {}, untouched, std::nullopt, true, true, 0},
        {{{"Settings", "2400,E,7,1"},
          {"CommPort", "2"},
          {"Handshaking", "2"},
          {"ConnectAddress", "17"},
          {"AudibleNotify", "False"},
          {"RS232", "False"},
          {"RS485Control", "1"},
          {"Engineer", "True"}},
         {},
         "COM2 2400,e,7,1 handshaking 2",
         17,
         false,
         false,
         1},
        // halves go to the even neighbour
        {{{"ConnectAddress", "7.5"}, {"CommPort", "2.5"}, {"RS485Control", "0.5"}},
         {},
         "COM2 9600,n,8,1 handshaking 0",
         8,
         true,
         true,
         0},
        // the messages come in the order of the keys, whatever the order in the store
        {{{"ConnectAddress", "32"}, {"Handshaking", "5"}, {"Settings", "fast"}},
         {kDataFormatMessage, kHandshakingMessage, kAddressMessage},
         untouched,
         0,
         true,
         true,
         0},
        {{{"Handshaking", "two"}, {"ConnectAddress", "-1"}},
         {kHandshakingMessage, kAddressMessage},
         untouched,
         0,
         true,
         true,
         0},
        // a port number the port refuses has no message
        {{{"CommPort", "99"}}, {}, untouched, std::nullopt, true, true, 0},
        // texts that cannot be read leave their variables as they were
        {{{"CommPort", "abc"},
          {"AudibleNotify", "xyz"},
          {"RS232", "maybe"},
          {"RS485Control", "1e3"}},
         {},
         untouched,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {{{"AudibleNotify", "0"}, {"RS232", "-1"}}, {}, untouched, std::nullopt, false, true, 0},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so the difference of addresses is the
        // case's index, counted from 0.
        SCOPED_TRACE(testing::Message() << "case " << &c - cases);
        // Store, counter and port are new for each case, so no option carries over. The store is
        // declared before its installer and so outlives it.
        platform::FakeSettingsStore store;
        platform::ScopedSettingsStoreForTest use(store);
        for (const auto& [key, value] : c.stored) {
            // Presets leave no write record, so the check for no writes at the end concerns the
            // start-up alone.
            store.Preset(kApplication, "Properties", key, value);
        }
        platform::FakeCounter counter;
        platform::FakeSerialPort port(counter);

        const platform::StartupOptions options = platform::ReadStoredOptions(kApplication, port);

        // The vectors are compared whole, so the order and number of the messages count too.
        EXPECT_EQ(options.Corrupt, std::vector<QString>(c.corrupt.begin(), c.corrupt.end()));
        EXPECT_EQ(PortText(port), c.port);
        // Reading the options sets up the port but must not open it.
        EXPECT_FALSE(port.PortOpen());
        EXPECT_EQ(options.ConnectAddress, c.address);
        EXPECT_EQ(options.AudibleNotify, c.audible);
        EXPECT_EQ(options.RS232, c.rs232);
        EXPECT_EQ(options.RS485Control, c.rs485);
        // The start-up does not repair the store: a corrupt text stays there as it was.
        EXPECT_TRUE(store.Writes().empty());
    }
}

// The texts the writers store, in their order, read back at the next start as they were.
TEST(StoredOptions, TheWritersStoreTextsTheStartUpReadsBack) {
    platform::FakeSettingsStore store;
    platform::ScopedSettingsStoreForTest use(store);
    platform::FakeCounter counter;
    platform::FakeSerialPort written(counter);
    ASSERT_TRUE(written.SetCommPort(3));
    // Given with a capital E on purpose: the writer must store the port's own form of the text.
    ASSERT_TRUE(written.SetSettings("2400,E,7,2"));
    ASSERT_TRUE(written.SetHandshaking(2));

    // The four values are stored as AudibleNotify False, Engineer False, RS232 True and
    // RS485Control 1.
    platform::WriteStoredOptions(kApplication, written, {false, false, true, 1});
    // The address has a writer of its own; called second, it makes the last record.
    platform::WriteConnectAddress(kApplication, 31);

    const Writes expected = {
        {kApplication, "Properties", "Settings", "2400,e,7,2"}, // as the port reads it back
        {kApplication, "Properties", "CommPort", "3"},
        {kApplication, "Properties", "Handshaking", "2"},
        {kApplication, "Properties", "AudibleNotify", "False"},
        {kApplication, "Properties", "Engineer", "False"},
        {kApplication, "Properties", "RS232", "True"},
        {kApplication, "Properties", "RS485Control", "1"},
        {kApplication, "Properties", "ConnectAddress", "31"},
    };
    EXPECT_EQ(store.Writes(), expected);

    // A second port in its starting state, so that COM3 and the rest can only come from the stored
    // texts.
    platform::FakeSerialPort read(counter);
    const platform::StartupOptions options = platform::ReadStoredOptions(kApplication, read);
    EXPECT_TRUE(options.Corrupt.empty());
    EXPECT_EQ(PortText(read), PortText(written));
    // 31 is read back without a message, while 32 in the cases above is corrupt: together they
    // mark the upper limit.
    EXPECT_EQ(options.ConnectAddress, 31);
    EXPECT_EQ(options.AudibleNotify, false);
    EXPECT_EQ(options.RS232, true);
    EXPECT_EQ(options.RS485Control, 1);
}

} // namespace

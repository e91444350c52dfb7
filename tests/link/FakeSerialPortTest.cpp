/*
 * Checks the fake serial port that the link tests rely on: its defaults and validation, scripted
 * replies, and simulated faults. Time comes from a FakeCounter, which moves when a wait or Advance
 * moves it, so arrival times can be compared exactly.
 */
#include <gtest/gtest.h>

#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"

using platform::FakeCounter;
using platform::FakeSerialPort;

TEST(FakeSerialPort, StartsLikeTheRealPort) {
    FakeCounter counter;
    FakeSerialPort port(counter);
    EXPECT_EQ(port.CommPort(), 1);
    EXPECT_EQ(port.Settings(), "9600,n,8,1");
    EXPECT_EQ(port.Handshaking(), 0);
    EXPECT_FALSE(port.RTSEnable());
    EXPECT_FALSE(port.PortOpen());
    EXPECT_FALSE(port.Output("x"));
    EXPECT_FALSE(port.LastError().empty());
}

TEST(FakeSerialPort, ValidatesSettingsLikeTheRealPort) {
    FakeCounter counter;
    FakeSerialPort port(counter);
    struct Case {
        const char* text;
        const char* readBack; // nullptr: rejected
    };
    // Accepted settings read back with the parity letter in lower case. The text must match in
    // full, so a missing field, a trailing comma or a leading blank is refused.
    const Case cases[] = {
        {"9600,n,8,1", "9600,n,8,1"},
        {"2400,E,7,1", "2400,e,7,1"},
        {"115200,O,8,2", "115200,o,8,2"},
        {"300,m,5,1", "300,m,5,1"},
        {"1200,S,6,1", "1200,s,6,1"},
        {"9600,n,8,1.5", nullptr},
        {"9601,n,8,1", nullptr},
        {"14400,n,8,1", nullptr}, // no port takes it
        {"9600,x,8,1", nullptr},
        {"9600,n,9,1", nullptr},
        {"9600,n,8", nullptr},
        {"9600,n,8,1,", nullptr},
        {" 9600,n,8,1", nullptr},
        {"", nullptr},
        {"garbage", nullptr},
    };
    for (const Case& c : cases) {
        // A known valid setting is restored before each case, so a refused text can be seen to
        // leave the old one in place.
        ASSERT_TRUE(port.SetSettings("4800,n,8,1"));
        EXPECT_EQ(port.SetSettings(c.text), c.readBack != nullptr) << c.text;
        EXPECT_EQ(port.Settings(), c.readBack ? c.readBack : "4800,n,8,1") << c.text;
    }
    EXPECT_FALSE(port.SetHandshaking(1));
    EXPECT_TRUE(port.SetHandshaking(2));
    EXPECT_EQ(port.Handshaking(), 2);
    EXPECT_FALSE(port.SetInputMode(0));
    EXPECT_TRUE(port.SetInputMode(1));
}

TEST(FakeSerialPort, PortNumberIsRejectedOutOfRangeAndWhileOpen) {
    FakeCounter counter;
    FakeSerialPort port(counter);
    EXPECT_FALSE(port.SetCommPort(0));
    EXPECT_FALSE(port.SetCommPort(17));
    EXPECT_TRUE(port.SetCommPort(16));
    ASSERT_TRUE(port.SetPortOpen(true));
    EXPECT_FALSE(port.SetCommPort(2));
    EXPECT_EQ(port.CommPort(), 16);

    FakeSerialPort broken(counter);
    broken.SetOpenFails(true);
    EXPECT_FALSE(broken.SetPortOpen(true));
    EXPECT_FALSE(broken.PortOpen());
}

TEST(FakeSerialPort, RepliesArriveOnVirtualTime) {
    // At 1000 counts a second one count is a millisecond, so the reply delayed by 0.5 s is due at
    // count 500.
    FakeCounter counter(1'000);
    FakeSerialPort port(counter);
    ASSERT_TRUE(port.SetPortOpen(true));
    port.QueueReply("ab", 0.5);
    port.SetResponder([](const std::string& written) { return "echo:" + written; });
    ASSERT_TRUE(port.Output("x"));
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_EQ(port.PendingInput(), 2);
    // A wait that times out uses its full 100 ms of virtual time; the next one returns as soon as
    // the reply is due, at 500 and not at 1100.
    EXPECT_FALSE(port.WaitForInput(100));
    EXPECT_EQ(counter.Now(), 100);
    EXPECT_TRUE(port.WaitForInput(1000));
    EXPECT_EQ(counter.Now(), 500);
    EXPECT_EQ(port.Input(), 'a');
    EXPECT_EQ(port.Input(), 'b');
    EXPECT_EQ(port.Input(), -1);

    ASSERT_TRUE(port.Output("y")); // the script is used up: the responder answers
    // "echo:y" has six characters and can be read at once, without advancing the counter.
    EXPECT_EQ(port.InBufferCount(), 6);
    EXPECT_EQ(port.Written(), "xy");
    EXPECT_EQ(port.Writes()[1].Time, 500);
}

TEST(FakeSerialPort, StalledOutputStaysQueuedUntilDiscarded) {
    FakeCounter counter;
    FakeSerialPort port(counter);
    ASSERT_TRUE(port.SetPortOpen(true));
    port.SetOutputStalls(true);
    port.QueueReply("never");
    ASSERT_TRUE(port.Output("abc"));
    EXPECT_EQ(port.OutBufferCount(), 3);
    // The queued reply is not even scheduled, because the command never left the output buffer.
    EXPECT_EQ(port.PendingInput() + port.InBufferCount(), 0);
    port.DiscardOutput();
    EXPECT_EQ(port.OutBufferCount(), 0);
}

TEST(FakeSerialPort, AVanishedPortStaysOpenAndFailsUntilReopened) {
    FakeCounter counter;
    FakeSerialPort port(counter);
    ASSERT_TRUE(port.SetPortOpen(true));
    port.DeliverAfter("zz");
    port.Vanish();
    EXPECT_TRUE(port.PortOpen());
    EXPECT_FALSE(port.Output("x"));
    EXPECT_FALSE(port.WaitForInput(10));
    // The bytes delivered before the loss can no longer be read.
    EXPECT_EQ(port.InBufferCount(), 0);
    // Reopening fails until the test allows it, and failed attempts count too, which is why
    // ReopenCount ends at 2.
    port.ReopenIfLost();
    EXPECT_TRUE(port.Lost());
    port.SetReopenSucceeds(true);
    port.ReopenIfLost();
    EXPECT_FALSE(port.Lost());
    EXPECT_EQ(port.ReopenCount(), 2);
    EXPECT_TRUE(port.Output("x"));
}

TEST(FakeSerialPort, RtsChangesAreRecordedWithTheirTime) {
    FakeCounter counter;
    FakeSerialPort port(counter);
    port.SetRTSEnable(true); // kept while closed
    counter.Advance(5);
    // Setting the level it already has records nothing, so three calls leave two changes, at
    // counts 0 and 5.
    port.SetRTSEnable(true);
    port.SetRTSEnable(false);
    ASSERT_EQ(port.RtsChanges().size(), 2u);
    EXPECT_EQ(port.RtsChanges()[0].Time, 0);
    EXPECT_EQ(port.RtsChanges()[1].Time, 5);
    EXPECT_FALSE(port.RtsChanges()[1].Level);
}

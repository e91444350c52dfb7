/*
 * Drives whole command exchanges against a fake port and a virtual clock, so that waits can be
 * compared to the exact count. A test scripts the port's replies, calls Send with a command, a
 * number of attempts, a maximum reply length and the text the reply must contain, then inspects
 * the port's record, the clock, the reply and LinkFailed. An attempt runs from the write through
 * the transmit time to a two-second reply window, and a failed one adds a pause of 0.05 s.
 * Settings such as RS232, RS485Control and DeviceAddress are shared variables that Send reads, so
 * tests set them before the call.
 */
#include <QCoreApplication>
#include <QTimer>

#include "tests/link/ExchangeFixture.h"

using namespace SSPA_Public;

namespace {
// The 7 is the length of "{@CT?6}". At 10 bits per character this gives about 0.0173 s, so it fits
// only three-character commands.
const double kCtTransmitSeconds = TransmitSeconds("9600,n,8,1", 7);
} // namespace

TEST_F(ExchangeTest, SendsTheFrameAndReturnsTheReplyText) {
    port.QueueReply("{@CT=120W C-BANDA}", 0.05);
    // Starts out true so that the check below proves a success clears it.
    LinkFailed = true;
    ASSERT_TRUE(Send("CT?", 3, 20, "CT="));
    EXPECT_EQ(reply, "CT=120W C-BAND");
    EXPECT_FALSE(LinkFailed);
    ASSERT_EQ(port.Writes().size(), 1u);
    EXPECT_EQ(port.Writes()[0].Bytes, "{@CT?6}");

    DeviceAddress = 1;
    port.QueueReply(BuildFrame(1, "S=OT"));
    ASSERT_TRUE(Send("S?", 3, 20, "S="));
    EXPECT_EQ(port.Writes().back().Bytes, "{AS?0}");
    EXPECT_EQ(reply, "S=OT");
}

TEST_F(ExchangeTest, EveryFailureOfTheReplyFailsEachAttempt) {
    std::string badCheck = BuildFrame(0, "CT=X");
    // Flipping the lowest bit turns the right 'M' into 'L'.
    badCheck[badCheck.size() - 2] ^= 1;
    struct Case {
        const char* name;
        const char* reply; // nullptr: silence
        uint8_t address;
        const char* expected;
    };
    const std::string good = BuildFrame(0, "CT=X");
    ASSERT_EQ(good, "{@CT=XM}");
    // The text has 23 characters and the frame 27 bytes, over the 24 that a maximum reply length
    // of 20 lets in.
    const std::string tooLong = BuildFrame(0, "CT=" + std::string(20, 'x'));
    // The c_str() pointers stay valid because the strings they point into are declared before the
    // table and outlive it.
    const Case cases[] = {
        {"silent device", nullptr, 0, "CT="},
        {"no opening brace", "@CT=XM}", 0, "CT="},
        {"no closing brace", "{@CT=XM", 0, "CT="},
        {"longer than the buffer", tooLong.c_str(), 0, "CT="},
        {"wrong check character", badCheck.c_str(), 0, "CT="},
        {"another device's address", good.c_str(), 5, "CT="},
        {"expected text absent", good.c_str(), 0, "CV="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.ClearRecord();
        DeviceAddress = c.address;
        // Cleared for each case, or the flag left by the previous failure would satisfy the check.
        LinkFailed = false;
        port.SetResponder([&c](const std::string&) { return c.reply ? c.reply : ""; });
        EXPECT_FALSE(Send("CT?", 3, 20, c.expected));
        EXPECT_TRUE(LinkFailed);
        EXPECT_EQ(port.Writes().size(), 3u);
        // Output is discarded once after each failed attempt, the last one included.
        EXPECT_EQ(port.DiscardOutputCount(), 3);
    }
}

TEST_F(ExchangeTest, SilentDeviceCostsThreeReplyWindowsAndPauses) {
    const int64_t start = counter.Now();
    EXPECT_FALSE(Send("CT?", 3, 20, "CT="));
    // Each part is rounded to counts on its own, as the exchange adds them one by one; rounding
    // the total could differ by a count. One attempt lasts about 2.067 s.
    const int64_t attempt = Counts(kCtTransmitSeconds) + Counts(2.0) + Counts(0.05);
    ASSERT_EQ(port.Writes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(port.Writes()[i].Time, start + int64_t(i) * attempt + Counts(0.002));
    }
    // The pause follows the third attempt too, although no retry comes after it.
    EXPECT_EQ(counter.Now(), start + 3 * attempt);
}

TEST_F(ExchangeTest, RetriesAfterAFailedAttemptAndOnlyTheOutcomeSetsLinkFailed) {
    port.QueueSilence();
    // Fails for want of a closing brace, so the attempts cover silence, a damaged reply and a good
    // one.
    port.QueueReply("{@garbage");
    port.QueueReply(BuildFrame(0, "G=-1.5"));
    LinkFailed = true;
    ASSERT_TRUE(Send("G?", 3, 15, "G="));
    EXPECT_EQ(reply, "G=-1.5");
    EXPECT_FALSE(LinkFailed);
    EXPECT_EQ(port.Writes().size(), 3u);

    port.QueueSilence();
    // With a single attempt there is no retry to make up for the silence, so the flag is set
    // again.
    EXPECT_FALSE(Send("G?", 1, 15, "G="));
    EXPECT_TRUE(LinkFailed);
}

// The outcome must be a failure even though no attempt ever ran to produce one.
TEST_F(ExchangeTest, ZeroAttemptsSendNothingAndFail) {
    EXPECT_FALSE(Send("CT?", 0, 20, "CT="));
    EXPECT_TRUE(LinkFailed);
    EXPECT_TRUE(port.Writes().empty());
}

TEST_F(ExchangeTest, ReadingStopsAfterMaxReplyLenPlusFourBytes) {
    // Three characters and twelve digits make 15 of text, and braces, address and check character
    // bring the frame to 19 bytes, exactly 15 + 4.
    const std::string exact = BuildFrame(0, "VR=" + std::string(12, '1'));
    ASSERT_EQ(exact.size(), 19u);
    port.QueueReply(exact);
    ASSERT_TRUE(Send("VR?", 1, 15, "VR="));
    EXPECT_EQ(reply, exact.substr(2, 15));

    // One digit more makes 20 bytes. The cut at 19 loses the closing brace, so the frame fails the
    // brace check.
    const std::string longer = BuildFrame(0, "VR=" + std::string(13, '1'));
    port.QueueReply(longer);
    EXPECT_FALSE(Send("VR?", 1, 15, "VR="));
    EXPECT_EQ(reply, longer.substr(0, 19)); // the raw bytes of the cut attempt
}

TEST_F(ExchangeTest, AddressZeroAcceptsAnyAddressOthersOnlyTheirOwn) {
    port.QueueReply(BuildFrame(7, "S=O"));
    EXPECT_TRUE(Send("S?", 1, 20, "S="));

    DeviceAddress = 5;
    port.QueueReply(BuildFrame(0, "S=O"));
    EXPECT_FALSE(Send("S?", 1, 20, "S="));
    port.QueueReply(BuildFrame(5, "S=O"));
    EXPECT_TRUE(Send("S?", 1, 20, "S="));
    // The address character is 64 + 5, 'E'.
    EXPECT_EQ(port.Writes().back().Bytes[1], 'E');
}

// The expected text is searched in the raw frame, not in the extracted text. Address 3 is sent as
// 'C', so "{CT=abc" contains "CT=" although the returned text is only "T=abc".
TEST_F(ExchangeTest, ExpectedTextIsFoundAnywhereInTheFrame) {
    const std::string frame = BuildFrame(0, "XY");
    struct Case {
        std::string received;
        std::string expected;
        const char* reply;
    };
    const Case cases[] = {
        {BuildFrame(3, "T=abc"), "CT=", "T=abc"},         // straddles the address
        {frame, frame.substr(frame.size() - 3, 2), "XY"}, // straddles the check character
        {frame, "{@", "XY"},
        {frame, frame.substr(frame.size() - 2), "XY"}, // check character and "}"
    };
    for (const Case& c : cases) {
        port.QueueReply(c.received);
        EXPECT_TRUE(Send("CT?", 1, 20, c.expected)) << c.received << " " << c.expected;
        EXPECT_EQ(reply, c.reply);
    }
}

TEST_F(ExchangeTest, WritesTwoMillisecondsIntoTheTransmitTimeAndListensAfterIt) {
    const int64_t start = counter.Now();
    const int64_t transmitDeadline = start + Counts(kCtTransmitSeconds);
    const int64_t replyDeadline = transmitDeadline + Counts(2.0);
    // a reply just inside the window counts; one at its deadline comes too late
    port.DeliverAt(BuildFrame(0, "CT=A"), replyDeadline - 1);
    ASSERT_TRUE(Send("CT?", 1, 20, "CT="));
    EXPECT_EQ(port.Writes()[0].Time, start + Counts(0.002));
    // Send returns as soon as the frame is complete instead of waiting out the window.
    EXPECT_EQ(counter.Now(), replyDeadline - 1);

    const int64_t second = counter.Now();
    // Lands exactly on the second exchange's reply deadline, which is already outside the window.
    port.DeliverAt(BuildFrame(0, "CT=A"), second + Counts(kCtTransmitSeconds) + Counts(2.0));
    EXPECT_FALSE(Send("CT?", 1, 20, "CT="));
}

TEST_F(ExchangeTest, RtsFramesTheTransmitTimeOnlyForControlledHalfDuplex) {
    struct Case {
        bool rs232;
        int16_t control;
        bool framed;
    };
    // All four combinations: only RS232 off together with control 1 keys the transmitter.
    const Case cases[] = {{false, 1, true}, {false, 0, false}, {true, 1, false}, {true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "RS232 " << c.rs232 << " control " << c.control);
        port.ClearRecord();
        RS232 = c.rs232;
        RS485Control = c.control;
        port.QueueReply(BuildFrame(0, "S=O"));
        const int64_t start = counter.Now();
        ASSERT_TRUE(Send("CT?", 1, 20, "S="));
        if (c.framed) {
            ASSERT_EQ(port.RtsChanges().size(), 2u);
            EXPECT_TRUE(port.RtsChanges()[0].Level);
            EXPECT_EQ(port.RtsChanges()[0].Time, start);
            EXPECT_FALSE(port.RtsChanges()[1].Level);
            // RTS drops when the transmit time ends, before the reply window opens, so that the
            // device can answer on the shared line.
            EXPECT_EQ(port.RtsChanges()[1].Time, start + Counts(kCtTransmitSeconds));
            // The write must fall between the two changes, with the line already raised.
            EXPECT_TRUE(port.Writes()[0].RTS);
        } else {
            EXPECT_TRUE(port.RtsChanges().empty());
        }
    }
}

// On a half-duplex bus the transmitter stays keyed until the frame's last bit has left, at
// every rate a port takes, the slow ones the transmit time does not name among them.
TEST_F(ExchangeTest, RtsStaysUpUntilTheLastBitOfTheFrameIsOnTheWire) {
    RS232 = false;
    RS485Control = 1;
    struct Case {
        const char* settings;
        int rate;
        int bitsPerCharacter; // start bit, data bits, parity bit, stop bits
    };
    const Case cases[] = {
        {"110,n,8,1", 110, 10},       {"300,n,8,1", 300, 10},   {"600,n,8,1", 600, 10},
        {"600,e,8,2", 600, 12},       {"1200,e,8,1", 1200, 11}, {"2400,n,8,1", 2400, 10},
        {"4800,n,8,1", 4800, 10},     {"4800,o,8,1", 4800, 11}, {"4800,e,7,1", 4800, 10},
        {"4800,n,8,2", 4800, 11},     {"9600,e,8,2", 9600, 12}, {"19200,n,5,1", 19200, 7},
        {"115200,e,8,2", 115200, 12},
    };
    // Sixteen characters, so 20 bytes as a frame. The longer the frame, the more a wrongly assumed
    // rate shows.
    const std::string command = "R07=P35V2.115000";
    const int frameBytes = int(BuildFrame(0, command).size());
    ASSERT_EQ(frameBytes, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        port.ClearRecord();
        ASSERT_TRUE(port.SetSettings(c.settings));
        port.QueueReply(BuildFrame(0, "R07=P35V2.115"));
        ASSERT_TRUE(Send(command, 1, 20, "R07="));
        ASSERT_EQ(port.Writes().size(), 1u);
        ASSERT_EQ(port.RtsChanges().size(), 2u);
        ASSERT_FALSE(port.RtsChanges()[1].Level);
        // At 4800,n,8,1 this is 200 bits / 4800, about 41.7 ms. Counting that rate as 9600 would
        // give only 20.8 + 10 ms and cut the frame short. The extra 10 ms of the transmit time
        // also covers the 2 ms that pass before the write.
        const double onTheWire = double(c.bitsPerCharacter * frameBytes) / c.rate;
        EXPECT_GE(port.RtsChanges()[1].Time - port.Writes()[0].Time, Counts(onTheWire));
    }
}

TEST_F(ExchangeTest, ClearToSendMissingSendsNothing) {
    port.SetCTS(false);
    ASSERT_TRUE(port.SetHandshaking(2));
    const int64_t start = counter.Now();
    EXPECT_FALSE(Send("CT?", 3, 20, "CT="));
    EXPECT_TRUE(port.Writes().empty());
    // Each attempt waits 0.1 s for CTS and then pauses 0.05 s, 0.45 s in all. Neither transmit
    // time nor reply window is spent, as nothing was sent.
    EXPECT_EQ(counter.Now(), start + 3 * (Counts(0.1) + Counts(0.05)));
    EXPECT_TRUE(LinkFailed);

    // CTS counts only on RS-232 with RTS/CTS handshaking
    port.QueueReply(BuildFrame(0, "CT=A"));
    // CTS stays low from here on, so these successes show that it is ignored.
    ASSERT_TRUE(port.SetHandshaking(0));
    EXPECT_TRUE(Send("CT?", 1, 20, "CT="));
    port.QueueReply(BuildFrame(0, "CT=A"));
    ASSERT_TRUE(port.SetHandshaking(2));
    RS232 = false;
    EXPECT_TRUE(Send("CT?", 1, 20, "CT="));
}

TEST_F(ExchangeTest, QueuedOutputFailsTheAttemptWithoutSending) {
    port.SetOutputStalls(true);
    // With output stalled these two bytes remain queued, and the exchange must not put a frame
    // behind them.
    ASSERT_TRUE(port.Output("xx"));
    // Drops the setup's own write from the record, so that Writes() shows only what Send does.
    port.ClearRecord();
    EXPECT_FALSE(Send("CT?", 1, 20, "CT="));
    EXPECT_TRUE(port.Writes().empty());
    EXPECT_EQ(port.OutBufferCount(), 0); // discarded after the failed attempt
}

TEST_F(ExchangeTest, InputIsDiscardedOnlyWhenBytesWait) {
    port.QueueReply(BuildFrame(0, "CT=A"));
    ASSERT_TRUE(Send("CT?", 1, 20, "CT="));
    EXPECT_EQ(port.DiscardInputCount(), 0);

    // Left in the input, these bytes would come before the next reply and spoil its opening brace.
    port.DeliverAfter("}stale{");
    port.QueueReply(BuildFrame(0, "CT=B"));
    ASSERT_TRUE(Send("CT?", 1, 20, "CT="));
    // The count runs over both exchanges, so the first added nothing.
    EXPECT_EQ(port.DiscardInputCount(), 1);
    EXPECT_EQ(reply, "CT=B");
}

TEST_F(ExchangeTest, AVanishedPortFailsQuicklyAndNeverLeavesTheBusKeyed) {
    RS232 = false;
    RS485Control = 1;
    port.Vanish();
    const int64_t start = counter.Now();
    EXPECT_FALSE(Send("CT?", 3, 20, "CT="));
    // One try for the whole call, not one for each of the three attempts.
    EXPECT_EQ(port.ReopenCount(), 1);
    EXPECT_TRUE(port.Writes().empty());
    // RTS must be low even though the exchange was set up to key the bus.
    EXPECT_FALSE(port.RTSEnable());
    EXPECT_LT(counter.Now() - start, Counts(1.0));

    port.SetReopenSucceeds(true);
    port.QueueReply(BuildFrame(0, "CT=A"));
    EXPECT_TRUE(Send("CT?", 3, 20, "CT="));
    // The next call tries again, and once that succeeds the exchange goes on in the same call.
    EXPECT_EQ(port.ReopenCount(), 2);
}

TEST_F(ExchangeTest, APortLostWhileListeningFailsThatAttempt) {
    int written = 0;
    port.SetResponder([&](const std::string&) {
        // The port disappears during the first write, after the frame has been handed over and
        // before a reply can come.
        if (++written == 1) {
            port.Vanish();
        }
        return std::string();
    });
    port.SetReopenSucceeds(false);
    const int64_t start = counter.Now();
    EXPECT_FALSE(Send("CT?", 3, 20, "CT="));
    EXPECT_EQ(written, 1);
    // A single reply window is 2 s, so staying below 1 s proves that none ran to its end.
    EXPECT_LT(counter.Now() - start, Counts(1.0)); // no reply window waited out
}

TEST_F(ExchangeTest, NoAttachedPortFailsEveryAttempt) {
    AttachPort(nullptr);
    EXPECT_FALSE(Send("CT?", 3, 20, "CT="));
    EXPECT_TRUE(LinkFailed);
    EXPECT_TRUE(port.Writes().empty());
}

TEST_F(ExchangeTest, ReplyBytesAboveAsciiArePassedThrough) {
    // 0xB0 is negative where char is signed; it must neither upset the checksum nor be altered on
    // the way.
    const std::string text = "VT=45\xB0";
    port.QueueReply(BuildFrame(0, text));
    ASSERT_TRUE(Send("VT?", 1, 15, "VT="));
    EXPECT_EQ(reply, text);
}

TEST_F(ExchangeTest, NeverRunsTheEventLoop) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // The silence makes Send sit through a full reply window and a pause, the places where an
    // event loop could run.
    port.QueueSilence();
    port.QueueReply(BuildFrame(0, "CT=A"));
    EXPECT_TRUE(Send("CT?", 3, 20, "CT="));
    EXPECT_FALSE(ran);
    // Shows that the timer was pending all along and only lacked a loop to fire it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

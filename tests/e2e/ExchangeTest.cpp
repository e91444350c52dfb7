// SendCommand end to end: the real Qt serial port on a pseudo-terminal, the simulator on its
// far end, faults injected on the way.

#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "sim/Simulator.h"
#include "support/LinkedPort.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sim::Fault;
using SSPA_Public::BuildFrame;
using SSPA_Public::LinkFailed;

const std::string kTypeText = "CT=120W C-BAND";

class SimulatedLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        SSPA_Public::ResetSharedState();
        std::string error;
        ASSERT_TRUE(simulator.Start(&error)) << error;
        line = std::make_unique<support::LinkedPort>(simulator.PortPath());
        ASSERT_TRUE(line->Open(&error)) << error;
    }
    void TearDown() override {
        line.reset();
        simulator.Stop();
        SSPA_Public::ResetSharedState();
    }

    // The device and the program both at this address.
    void UseAddress(int address) {
        simulator.WithDevice(
            [address](sim::DeviceModel& device) { device.State().Address = address; });
        SSPA_Public::DeviceAddress = static_cast<uint8_t>(address);
    }

    bool Send(const std::string& command, const std::string& expected, uint8_t attempts = 3) {
        return SSPA_Public::SendCommand(command, reply, attempts, 20, expected);
    }

    // The frames that reached the simulator, each as it came off the line.
    std::vector<std::string> FramesReceived() {
        std::vector<std::string> frames;
        for (const sim::ReceivedFrame& frame : simulator.ReceivedCommands()) {
            frames.push_back(frame.Raw);
        }
        return frames;
    }

    sim::Simulator simulator;
    std::unique_ptr<support::LinkedPort> line;
    std::string reply;
};

TEST_F(SimulatedLineTest, RepliesComeBackOnEveryLineTypeAndTheLogShowsTheExactFrames) {
    simulator.WithDevice([](sim::DeviceModel& device) { return device.RaiseAlarm('P'); });
    const std::string status = "S=" + simulator.WithDevice([](sim::DeviceModel& device) {
        return device.StatusLetters();
    });
    struct Case {
        const char* name;
        bool rs232;
        int handshaking;
        int16_t rs485Control;
    };
    // A pseudo-terminal has no modem lines: keying RTS and reading CTS must not get in the way.
    const Case cases[] = {{"RS-232", true, 0, 0},
                          {"RS-232 with RTS/CTS", true, 2, 0},
                          {"RS-485, transmitter always on", false, 0, 0},
                          {"RS-485, transmitter keyed per frame", false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SSPA_Public::RS232 = c.rs232;
        SSPA_Public::RS485Control = c.rs485Control;
        ASSERT_TRUE(line->Port().SetHandshaking(c.handshaking)) << line->Port().LastError();
        simulator.ClearLog();

        ASSERT_TRUE(Send("CT?", "CT="));
        EXPECT_EQ(reply, kTypeText);
        ASSERT_TRUE(Send("VR?", "VR="));
        EXPECT_EQ(reply, "VR=35.2");
        ASSERT_TRUE(Send("S?", "S="));
        EXPECT_EQ(reply, status);
        ASSERT_TRUE(Send("A?", "A="));
        EXPECT_EQ(reply, "A=P");
        EXPECT_FALSE(LinkFailed);

        EXPECT_EQ(FramesReceived(),
                  (std::vector<std::string>{"{@CT?6}", BuildFrame(0, "VR?"), BuildFrame(0, "S?"),
                                            BuildFrame(0, "A?")}));
        const std::vector<sim::ReceivedFrame> log = simulator.ReceivedCommands();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].Reply, "{@CT=120W C-BANDA}");
    }
}

TEST_F(SimulatedLineTest, AddressFiveIsSentAsEAndAddressZeroTakesAReplyFromAnyAddress) {
    UseAddress(5);
    ASSERT_TRUE(Send("CT?", "CT="));
    EXPECT_EQ(reply, kTypeText);
    ASSERT_EQ(FramesReceived().size(), 1u);
    EXPECT_EQ(FramesReceived()[0], "{ECT?;}");
    EXPECT_EQ(FramesReceived()[0], BuildFrame(5, "CT?"));

    // The device answers from the address after its own; at address 0 that is no failure.
    UseAddress(0);
    simulator.ClearLog();
    simulator.SetFault(Fault::WrongAddress);
    ASSERT_TRUE(Send("CT?", "CT="));
    EXPECT_EQ(reply, kTypeText);
    const std::vector<sim::ReceivedFrame> log = simulator.ReceivedCommands();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Reply, BuildFrame(1, kTypeText));
}

} // namespace

namespace sim {
// Names the cases in the test list and in failure messages.
static const char* FaultName(Fault fault) {
    static constexpr const char* kNames[kFaultCount] = {
        "Silence",   "WrongChecksum", "WrongAddress",  "Garbage",
        "SlowReply", "DropFrame",     "TruncatedReply"};
    return kNames[static_cast<int>(fault)];
}

static void PrintTo(Fault fault, std::ostream* out) {
    *out << FaultName(fault);
}
} // namespace sim

namespace {

using sim::FaultName;

// Each fault at address 5, where a reply from another address fails too.
class FaultTest : public SimulatedLineTest, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override {
        SimulatedLineTest::SetUp();
        UseAddress(5);
    }

    // The line carries nothing stale: the next exchange gets its own reply at once.
    void ExpectCleanLine() {
        simulator.ClearLog();
        ASSERT_TRUE(Send("VR?", "VR="));
        EXPECT_EQ(reply, "VR=35.2");
        EXPECT_EQ(FramesReceived().size(), 1u);
    }
};

// A slow reply comes while the retry listens, which takes it: it answers the same frame.
TEST_P(FaultTest, AFaultOnOneFrameCostsOneAttempt) {
    simulator.SetFault(GetParam(), 1);
    LinkFailed = true;
    ASSERT_TRUE(Send("CT?", "CT="));
    EXPECT_EQ(reply, kTypeText);
    EXPECT_FALSE(LinkFailed);
    const std::string frame = BuildFrame(5, "CT?");
    EXPECT_EQ(FramesReceived(), (std::vector<std::string>{frame, frame}));
    EXPECT_EQ(simulator.FaultFramesLeft(GetParam()), 0);
    ExpectCleanLine();
}

TEST_P(FaultTest, AFaultOnEveryFrameFailsAfterExactlyTheAttemptsAndTheNextSuccessClearsIt) {
    // Later than the whole call, so no attempt can take an earlier frame's reply.
    constexpr auto kSlowDelay = 8s;
    simulator.SetSlowReplyDelay(kSlowDelay);
    simulator.SetFault(GetParam());
    for (const uint8_t attempts : {uint8_t{2}, uint8_t{1}}) {
        SCOPED_TRACE(int(attempts));
        simulator.ClearLog();
        EXPECT_FALSE(Send("CT?", "CT=", attempts));
        EXPECT_TRUE(LinkFailed);
        EXPECT_EQ(FramesReceived(), std::vector<std::string>(attempts, BuildFrame(5, "CT?")));
    }
    simulator.ClearFaults();
    if (GetParam() == Fault::SlowReply) {
        // Let the late replies arrive (the last frame went out over 2 s ago); the next
        // exchange then finds and discards them.
        std::this_thread::sleep_for(kSlowDelay - 1500ms);
    }
    ASSERT_TRUE(Send("CT?", "CT="));
    EXPECT_EQ(reply, kTypeText);
    EXPECT_FALSE(LinkFailed);
    ExpectCleanLine();
}

INSTANTIATE_TEST_SUITE_P(EveryFault, FaultTest,
                         ::testing::Values(Fault::Silence, Fault::WrongChecksum,
                                           Fault::WrongAddress, Fault::Garbage, Fault::SlowReply,
                                           Fault::DropFrame, Fault::TruncatedReply),
                         [](const auto& info) { return std::string(FaultName(info.param)); });

} // namespace

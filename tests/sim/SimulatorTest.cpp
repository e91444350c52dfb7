/*
 * Drives a running simulator over real pseudo-terminals and compares both the bytes it sends back
 * and the log it keeps with what a device on the line should produce. Most tests go through one
 * fixture that starts a simulator and opens its port as a client; the rest build their own because
 * they need other settings before Start. Replies arrive as one byte stream, so a test that expects
 * no answer sends a further query and checks that its reply comes first. State set on the
 * simulator, such as faults, the log and device addresses, carries over between steps of the same
 * test, so the order of steps matters.
 */
#include "sim/Simulator.h"

#include "link/Frame.h"
#include "support/ProcessUsage.h"
#include "tests/sim/SimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sim {
namespace {

using simtest::FirstLine;
using simtest::LinkTarget;
using simtest::PtyClient;
using simtest::TemporaryFolder;
using SSPA_Public::BuildFrame;

// The whole reply of the default device at address 0: '@' is the address character and the 'A'
// before the closing brace is the check character. Being a literal, it tests replies without
// relying on BuildFrame.
const std::string kTypeReply = "{@CT=120W C-BANDA}";

// Gives each test its own simulator, already started, and a raw client on its port. A fatal
// failure in SetUp keeps the test body from running, so bodies may use the client unchecked.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(simulator.Start(&error)) << error;
        client = std::make_unique<PtyClient>(simulator.PortPath());
        ASSERT_TRUE(client->IsOpen()) << simulator.PortPath();
    }

    // Sends one framed command and returns what arrives up to the first closing brace. A command
    // that gets no answer costs the full reply timeout and returns empty text. A reply left unread
    // by an earlier step may be returned in place of this one's, so read every expected reply
    // before calling it.
    std::string Ask(const std::string& command, int address = 0) {
        client->Send(BuildFrame(address, command));
        return client->ReadFrames(1);
    }

    // Declared before the client so that it is destroyed after it: the client closes its end of
    // the port while the simulator still exists.
    Simulator simulator;
    std::unique_ptr<PtyClient> client;
};

TEST_F(SimulatorTest, AnswersTheTypeQueryWithAFramedReply) {
    ASSERT_TRUE(client->Send("{@CT?6}"));
    EXPECT_EQ(client->ReadFrames(1), kTypeReply);
    const std::vector<ReceivedFrame> log = simulator.ReceivedCommands();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Raw, "{@CT?6}");
    EXPECT_EQ(log[0].Command, "CT?");
    EXPECT_TRUE(log[0].Accepted);
    EXPECT_EQ(log[0].Reply, kTypeReply);
}

TEST(SimulatorLineTest, LineIsRawWithoutEchoForAProgramThatSetsNothing) {
    Simulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.Start(&error)) << error;
    PtyClient client(simulator.PortPath(), true);
    // A line discipline left cooked would hold the reply back for want of a newline, and its
    // echo would hand the reply back to the simulator as a frame.
    client.Send("{@CT?6}");
    EXPECT_EQ(client.ReadFrames(1), kTypeReply);
    client.Send(BuildFrame(0, "VR?"));
    EXPECT_EQ(client.ReadFrames(1), BuildFrame(0, "VR=35.2"));
    // An echoed reply would have come back as a further frame, so exactly two entries show that
    // only the queries reached the simulator.
    EXPECT_EQ(simulator.ReceivedCommands().size(), 2u);
}

TEST_F(SimulatorTest, PartialFramesAndNoiseStillMakeWholeFrames) {
    // Starts with noise and a closing brace that no opening brace precedes, then half a query;
    // none of the noise may spoil the frame that the next write completes.
    client->Send("\x01\x7fzz}{@C");
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the first half arrive alone
    client->Send("T?6}");
    EXPECT_EQ(client->ReadFrames(1), kTypeReply);

    // A broken frame, an overlong one, then two whole frames in one write.
    client->Send("{@CT" + BuildFrame(0, "CT?"));
    EXPECT_EQ(client->ReadFrames(1), kTypeReply);
    client->Send("{" + std::string(400, 'x') + "}" + BuildFrame(0, "CT?") + BuildFrame(0, "VR?"));
    EXPECT_EQ(client->ReadFrames(2), kTypeReply + BuildFrame(0, "VR=35.2"));

    EXPECT_EQ(simulator.ReceivedCommandTexts(),
              (std::vector<std::string>{"CT?", "CT?", "CT?", "VR?"}));
    // The unfinished and the overlong frame leave no log entry at all, unlike complete frames that
    // are refused, which are logged as not accepted.
    EXPECT_EQ(simulator.ReceivedCommands().size(), 4u);
}

TEST_F(SimulatorTest, FramesForOtherAddressesOrWithBadChecksAreLoggedAndIgnored) {
    // Four refusals: address character 'A' (address 1) where the device is at 0, a wrong check
    // character, a frame with an address but nothing else, and an empty one.
    client->Send("{AS?0}{@CT?7}{@}{}");
    client->Send("{@CT?6}");
    // Only the last frame is answered: nothing comes before its reply.
    EXPECT_EQ(client->ReadFrames(1), kTypeReply);
    const std::vector<ReceivedFrame> log = simulator.ReceivedCommands();
    ASSERT_EQ(log.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(log[i].Accepted) << log[i].Raw;
        EXPECT_TRUE(log[i].Reply.empty()) << log[i].Raw;
    }
    EXPECT_EQ(log[0].Command, "S?");
    EXPECT_TRUE(log[4].Accepted);
    // The command texts cover accepted frames only, so five log entries give one text.
    EXPECT_EQ(simulator.ReceivedCommandTexts(), std::vector<std::string>{"CT?"});
}

// Each case sends the same query twice in one write with a fault set for one frame. The first
// reply must be spoiled as listed and the second must be whole, which also marks where the output
// ends.
TEST_F(SimulatorTest, EachFaultSpoilsTheNextFrameOnly) {
    struct Case {
        Fault fault;
        std::string firstReply;
    };
    const Case cases[] = {
        {Fault::Silence, ""},
        {Fault::WrongChecksum, "{@CT=120W C-BANDB}"},
        {Fault::WrongAddress, BuildFrame(1, "CT=120W C-BAND")},
        {Fault::Garbage, "\x15#~?\x7f" + kTypeReply},
        {Fault::TruncatedReply, "{@CT=120W C-BAND"},
        {Fault::DropFrame, ""},
    };
    for (const Case& c : cases) {
        simulator.ClearLog();
        simulator.SetFault(c.fault, 1);
        client->Send("{@CT?6}{@CT?6}");
        // Reading stops on closing braces, so the count depends on the spoiled reply. Garbage
        // still holds one brace, giving 1 + 1 = 2 to read; the truncated reply has lost its brace,
        // giving 0 + 1 = 1.
        const int frames =
            static_cast<int>(std::count(c.firstReply.begin(), c.firstReply.end(), '}'));
        EXPECT_EQ(client->ReadFrames(frames + 1), c.firstReply + kTypeReply)
            << static_cast<int>(c.fault);
        EXPECT_EQ(simulator.FaultFramesLeft(c.fault), 0);
        const std::vector<ReceivedFrame> log = simulator.ReceivedCommands();
        ASSERT_EQ(log.size(), 2u);
        // Holds for the dropped frame too: it is logged as accepted, with an empty reply, although
        // the device never acts on it.
        EXPECT_TRUE(log[0].Accepted);
        EXPECT_EQ(log[0].Reply, c.firstReply);
    }
}

TEST_F(SimulatorTest, SilenceCarriesTheCommandOutButADroppedFrameNeverArrives) {
    simulator.SetFault(Fault::Silence, 1);
    client->Send(BuildFrame(0, "G=-5.0"));
    // The set command got no reply, so the first frame read answers this query, and its value
    // shows whether the command took effect.
    EXPECT_EQ(Ask("G?"), BuildFrame(0, "G=-5.0"));
    simulator.SetFault(Fault::DropFrame, 1);
    client->Send(BuildFrame(0, "G=-7.0"));
    EXPECT_EQ(Ask("G?"), BuildFrame(0, "G=-5.0"));
}

TEST_F(SimulatorTest, FaultsCountAcceptedFramesOrLastUntilCleared) {
    simulator.SetFault(Fault::WrongChecksum, 2);
    client->Send(BuildFrame(3, "CT?")); // another device's frame does not count
    // A reply with a wrong check still ends in a brace, so this returns without waiting for the
    // timeout.
    EXPECT_NE(Ask("CT?"), kTypeReply);
    EXPECT_EQ(simulator.FaultFramesLeft(Fault::WrongChecksum), 1);
    EXPECT_NE(Ask("CT?"), kTypeReply);
    EXPECT_EQ(Ask("CT?"), kTypeReply);

    // Empties the log so that the wait below is not met by frames from the first half of the test.
    simulator.ClearLog();
    simulator.SetFault(Fault::Silence);
    EXPECT_EQ(simulator.FaultFramesLeft(Fault::Silence), kUntilCleared);
    client->Send("{@CT?6}{@CT?6}{@CT?6}");
    // The faults may be cleared only once all three frames have been handled; cleared sooner, a
    // late one would be answered and its reply would be taken for the next query's.
    ASSERT_TRUE(simulator.WaitForCommands(3, simtest::kReplyTimeoutMs));
    EXPECT_EQ(simulator.FaultFramesLeft(Fault::Silence), kUntilCleared);
    simulator.ClearFaults();
    EXPECT_EQ(Ask("CT?"), kTypeReply); // the three silent frames left nothing behind
}

TEST_F(SimulatorTest, SlowReplyComesLateAndKeepsTheOrder) {
    constexpr auto kDelay = std::chrono::milliseconds(300);
    simulator.SetSlowReplyDelay(kDelay);
    simulator.SetFault(Fault::SlowReply, 1);
    const auto start = std::chrono::steady_clock::now();
    // Both queries go out together, so a simulator that delayed only the first reply without
    // holding back the second would show them in the wrong order.
    client->Send(BuildFrame(0, "CT?") + BuildFrame(0, "VR?"));
    EXPECT_EQ(client->ReadFrames(2), kTypeReply + BuildFrame(0, "VR=35.2"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kDelay);
}

TEST_F(SimulatorTest, AddressChangeAnswersFromTheOldAddressThenMoves) {
    EXPECT_EQ(Ask("U=E"), BuildFrame(0, "U=E"));
    // Address 0 is now vacant. Were this still answered, its reply would come ahead of the one
    // from address 5 and fail the next check.
    client->Send(BuildFrame(0, "CT?"));
    EXPECT_EQ(Ask("CT?", 5), BuildFrame(5, "CT=120W C-BAND"));
    EXPECT_EQ(simulator.WithDevice([](DeviceModel& device) { return device.Address(); }), 5);
}

// Another device on the line answers its own frames; a device that answers address 0 does so
// from its own address.
TEST_F(SimulatorTest, MoreDevicesShareTheLine) {
    const int other = simulator.AddDevice(DeviceModel(DeviceIdentity::Controller(3)));
    EXPECT_EQ(Ask("CT?", 3), BuildFrame(3, "CT=Zelm RCU-12"));
    EXPECT_EQ(Ask("CT?", 0), kTypeReply);
    client->Send(BuildFrame(7, "CT?"));
    EXPECT_EQ(Ask("U?", 3), BuildFrame(3, "U=C")); // nothing answered address 7

    simulator.WithOtherDevice(other, [](DeviceModel& d) {
        d.State().AnswersAddressZero = true;
        d.State().Address = 4;
    });
    // Takes the first device off address 0, leaving the other as the only one to answer there; its
    // reply carries address 4, hence 'D'.
    simulator.WithDevice([](DeviceModel& d) { d.State().Address = 5; });
    EXPECT_EQ(Ask("U?", 0), BuildFrame(4, "U=D"));
    EXPECT_EQ(Ask("U?", 5), BuildFrame(5, "U=E"));
    // moved by its own address change, answering from the old address
    EXPECT_EQ(Ask("U=F", 4), BuildFrame(4, "U=F"));
    EXPECT_EQ(simulator.WithOtherDevice(other, [](DeviceModel& d) { return d.Address(); }), 6);
    const std::vector<ReceivedFrame> log = simulator.ReceivedCommands();
    EXPECT_TRUE(log[0].Accepted);
    EXPECT_FALSE(log[2].Accepted); // address 7
}

TEST_F(SimulatorTest, TestsChangeTheDeviceWhileItServes) {
    EXPECT_EQ(Ask("A?"), BuildFrame(0, "A="));
    simulator.WithDevice([](DeviceModel& device) {
        device.RaiseAlarm('P');
        device.SetStatusLetter('X');
    });
    EXPECT_EQ(Ask("A?"), BuildFrame(0, "A=P"));
    EXPECT_EQ(Ask("S?"), BuildFrame(0, "S=OXCAR"));
}

TEST_F(SimulatorTest, WaitForCommandsTellsWhetherTheFramesCame) {
    EXPECT_FALSE(simulator.WaitForCommands(1, 50));
    // The second frame is for address 1 and is refused, yet it counts towards the two waited for.
    client->Send("{@CT?6}{AS?0}");
    EXPECT_TRUE(simulator.WaitForCommands(2, simtest::kReplyTimeoutMs));
    simulator.ClearLog();
    EXPECT_TRUE(simulator.ReceivedCommands().empty());
}

TEST_F(SimulatorTest, IdleServingSleepsEvenAfterTheProgramHasClosedThePort) {
    EXPECT_EQ(Ask("CT?"), kTypeReply);
    client.reset(); // a closed slave is where a careless reader spins on hang-ups
    const double before = support::CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(support::CpuSeconds() - before, 0.15); // a spinning thread would use all 0.3 s

    // The same path must open again: the simulator keeps its port when a client leaves.
    client = std::make_unique<PtyClient>(simulator.PortPath());
    EXPECT_EQ(Ask("CT?"), kTypeReply);
}

TEST_F(SimulatorTest, StopsTwiceAndStartsAgainOnANewPort) {
    simulator.Stop();
    simulator.Stop();
    EXPECT_FALSE(simulator.Running());
    std::string error;
    ASSERT_TRUE(simulator.Start(&error)) << error;
    // The path has to be asked for again after a restart, since the old client is still tied to
    // the previous port.
    client = std::make_unique<PtyClient>(simulator.PortPath());
    EXPECT_EQ(Ask("CT?"), kTypeReply);
}

TEST(SimulatorLinkTest, LinkFollowsThePortAndGoesAwayOnStop) {
    const std::string folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string link = folder + "/sspa";
    // A dangling link must not stop Start, which replaces it with one to the new port.
    ASSERT_EQ(::symlink("/nonexistent/old-port", link.c_str()), 0); // left by an earlier run

    Simulator simulator;
    simulator.SetLinkPath(link);
    std::string error;
    ASSERT_TRUE(simulator.Start(&error)) << error;
    EXPECT_EQ(LinkTarget(link), simulator.PortPath());
    PtyClient client(link);
    client.Send("{@CT?6}");
    EXPECT_EQ(client.ReadFrames(1), kTypeReply);
    simulator.Stop();
    struct stat info {};
    // lstat looks at the link itself; stat would also fail on a link left pointing to a port that
    // has gone, and so could not tell the two apart.
    EXPECT_NE(::lstat(link.c_str(), &info), 0);

    // Anything but a link is left alone.
    { std::ofstream(link) << "keep me"; }
    Simulator refused;
    refused.SetLinkPath(link);
    EXPECT_FALSE(refused.Start(&error));
    EXPECT_NE(error.find("not a symbolic link"), std::string::npos) << error;
    EXPECT_EQ(FirstLine(link), "keep me");
    ::unlink(link.c_str());
    ::rmdir(folder.c_str());
}

TEST(SimulatorSerialDeviceTest, ServesANamedSerialDevice) {
    // A pseudo-terminal stands in for the serial device; the test talks on its master side.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    // The slave cannot be opened until the master has been unlocked, so this comes before the
    // simulator is given the name.
    ASSERT_EQ(::unlockpt(master), 0);
    char name[128];
    ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);

    Simulator simulator{DeviceModel(DeviceIdentity::Controller())};
    simulator.UseSerialDevice(name, 115200);
    std::string error;
    ASSERT_TRUE(simulator.Start(&error)) << error;
    EXPECT_EQ(simulator.PortPath(), name);
    const std::string frame = BuildFrame(0, "CM?");
    ASSERT_EQ(::write(master, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    std::string reply;
    char buffer[64];
    // A read may return only part of the reply, so pieces are joined until the closing brace; each
    // wait is bounded by the reply timeout.
    while (reply.find('}') == std::string::npos) {
        pollfd p{master, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, simtest::kReplyTimeoutMs), 0);
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        reply.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(reply, BuildFrame(0, "CM=2"));
    simulator.Stop();

    // The master is still open, so the device path remains valid and the refusal comes from the
    // rate, which the error text must name.
    Simulator badRate;
    badRate.UseSerialDevice(name, 12345);
    EXPECT_FALSE(badRate.Start(&error));
    EXPECT_NE(error.find("12345"), std::string::npos) << error;
    ::close(master);
}

} // namespace
} // namespace sim

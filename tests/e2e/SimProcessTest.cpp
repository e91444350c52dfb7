// Polling teroval-sim as its own process through the real Qt serial port: the simulator is
// killed mid-poll and started again at the same link path, as a device that loses power would.

#include "link/SSPA_Public.h"
#include "platform/Logging.h"
#include "support/LinkedPort.h"
#include "support/ProcessUsage.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using SSPA_Public::LinkFailed;

// Only a hang waits this long.
constexpr int kStartTimeoutMs = 10000;
constexpr auto kExchangeBound = 15s;

// The serial port's own warnings and notes, kept while the catcher lives.
class PortMessages {
public:
    PortMessages() {
        Warnings().clear();
        Notes().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                              const QString& message) {
            if (context.category &&
                std::string_view(context.category) == platform::SerialPortLog().categoryName()) {
                (type == QtWarningMsg ? Warnings() : Notes()).push_back(message.toStdString());
            }
        });
    }
    ~PortMessages() { qInstallMessageHandler(previous_); }

    static std::vector<std::string>& Warnings() {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<std::string>& Notes() {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

// teroval-sim keeping a link at linkPath; true once it has printed the port it serves.
bool StartSimulator(QProcess& process, const QString& linkPath) {
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(TEROVAL_SIM_PATH, {"--link", linkPath, "--quiet"});
    if (!process.waitForStarted(kStartTimeoutMs)) {
        return false;
    }
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kStartTimeoutMs)) {
            return false;
        }
    }
    return process.readLine().startsWith("/dev/");
}

// One poll: the exchange, with a bound on how long it may take.
bool Poll() {
    std::string reply;
    const auto started = Clock::now();
    const bool ok = SSPA_Public::SendCommand("VR?", reply, 3, 20, "VR=");
    EXPECT_LT(Clock::now() - started, kExchangeBound) << "the exchange hung";
    EXPECT_TRUE(!ok || reply == "VR=35.2") << reply;
    return ok;
}

TEST(SimProcessTest, PollingSurvivesTheSimulatorsDeathAndRecoversWhenItComesBack) {
    SSPA_Public::ResetSharedState();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString linkPath = folder.filePath("port");
    auto simulator = std::make_unique<QProcess>();
    ASSERT_TRUE(StartSimulator(*simulator, linkPath));

    support::LinkedPort line(linkPath.toStdString());
    std::string error;
    ASSERT_TRUE(line.Open(&error)) << error;
    PortMessages messages;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Poll());
    }

    // The open port no longer needs the link; a stale one would name a pseudo-terminal number
    // that the next one made on this machine gets, perhaps another test's.
    ASSERT_TRUE(QFile::remove(linkPath));
    const qint64 pid = simulator->processId();
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        std::this_thread::sleep_for(30ms); // lands inside an exchange, most likely
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        killed = true;
    });
    // Poll on; an exchange that starts after the kill cannot succeed.
    int pollsAfterKill = 0;
    for (int polls = 0; polls < 1000 && pollsAfterKill < 2; ++polls) {
        const bool afterKill = killed;
        if (!Poll()) {
            break;
        }
        pollsAfterKill += afterKill;
    }
    killer.join();
    ASSERT_LT(pollsAfterKill, 2) << "exchanges went on succeeding after the kill";
    EXPECT_TRUE(simulator->waitForFinished(kStartTimeoutMs));
    EXPECT_TRUE(LinkFailed);

    // Failing, the poll sleeps through its waits: a spinning one would use a whole core.
    const double cpuBefore = support::CpuSeconds();
    const auto wallBefore = Clock::now();
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(Poll());
        EXPECT_TRUE(LinkFailed);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    const double cpu = support::CpuSeconds() - cpuBefore;
    EXPECT_LT(cpu, 0.25 * wall) << cpu << " s of CPU in " << wall << " s";
    ASSERT_EQ(PortMessages::Warnings().size(), 1u);
    EXPECT_NE(PortMessages::Warnings()[0].find("failed"), std::string::npos)
        << PortMessages::Warnings()[0];
    EXPECT_TRUE(line.Port().PortOpen()) << "only the program closes the port";

    simulator = std::make_unique<QProcess>();
    ASSERT_TRUE(StartSimulator(*simulator, linkPath));
    // The first exchange reopens the port by itself.
    EXPECT_TRUE(Poll()) << line.Port().LastError();
    EXPECT_FALSE(LinkFailed);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Poll());
    }
    EXPECT_EQ(PortMessages::Warnings().size(), 1u);
    ASSERT_EQ(PortMessages::Notes().size(), 1u);
    EXPECT_NE(PortMessages::Notes()[0].find("reopened"), std::string::npos);

    simulator->kill();
    simulator->waitForFinished(kStartTimeoutMs);
    SSPA_Public::ResetSharedState();
}

} // namespace

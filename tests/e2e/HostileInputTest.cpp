// The main window against hostile outside input: a device that never stops talking while a
// failure box is open, and a settings file edited by hand.

#include "console/frmMain.h"
#include "link/SSPA_Public.h"
#include "platform/FakeSettingsStore.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialPort.h"
#include "support/ProcessUsage.h"
#include "tests/platform/Pty.h"
#include "widgets/Dialogs.h"
#include "widgets/SpinButton.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using SSPA_Public::ProgramTitle;

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SSPA_Public::ResetSharedState();
        widgets::SetMessageHookForTest(
            [this](widgets::MessageIcon, const QString&, const QString& text) {
                messages.push_back(text.toStdString());
                if (whileBoxIsOpen) {
                    whileBoxIsOpen();
                }
            });
    }
    void TearDown() override {
        widgets::SetMessageHookForTest({});
        SSPA_Public::ResetSharedState();
    }

    std::vector<std::string> messages;
    std::function<void()> whileBoxIsOpen;
};

// A device that ignores the data rate and babbles: the exchanges fail, "Connection Failed" is
// shown with the port still open, and while the box runs the event loop the program holds only
// a few KiB of what the device sends and uses next to no CPU.
TEST_F(HostileInputTest, ABabblingDeviceCannotFillTheMemoryWhileTheFailureBoxIsOpen) {
    platform::FakeSettingsStore store;
    platform::ScopedSettingsStoreForTest useStore(store);
    test::Pty device;
    platform::StorePortDevice(1, QString::fromStdString(device.Path()));
    std::atomic<bool> quiet{false};
    std::thread babbler([&] { device.Babble(quiet); });

    frmMain frm;
    ASSERT_TRUE(frm.Form_Load());
    frm.show();

    constexpr int kBoxOpenMs = 4000;
    long long residentGrowth = -1;
    double mainThreadCpu = -1;
    int held = -1;
    bool portOpen = false;
    whileBoxIsOpen = [&] {
        const long long residentBefore = support::ResidentBytes();
        const double cpuBefore = support::CpuSeconds(support::CpuOf::Thread);
        QEventLoop box;
        QTimer::singleShot(kBoxOpenMs, &box, &QEventLoop::quit);
        box.exec();
        mainThreadCpu = support::CpuSeconds(support::CpuOf::Thread) - cpuBefore;
        residentGrowth = support::ResidentBytes() - residentBefore;
        portOpen = frm.comConnect().PortOpen();
        held = frm.comConnect().InBufferCount();
    };
    frm.cmdConnect->click();
    quiet = true;
    babbler.join();

    ASSERT_EQ(messages, std::vector<std::string>{"Connection Failed"});
    EXPECT_TRUE(portOpen) << "the box is shown before the port closes";
    EXPECT_GT(held, 0);
    EXPECT_LE(held, 64 * 1024);
    // Unbounded, the port takes several MiB a second and a core to move them.
    EXPECT_LT(residentGrowth, 16ll << 20);
    EXPECT_LT(mainThreadCpu, 0.5 * kBoxOpenMs / 1000.0);
    EXPECT_FALSE(frm.comConnect().PortOpen());
    EXPECT_EQ(frm.cmdConnect->text(), "&Connect");
}

// A value a hand edit left in a typed form is corrupt text: its entry gets its box, and the
// program starts as for any other unusable value.
TEST_F(HostileInputTest, TypedValuesInTheSettingsFileGetTheirBoxes) {
    const QString path =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Teroval", ProgramTitle)
            .fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Properties]\n"
                   "Settings=@Rect(1 2 3 4)\n"
                   "CommPort=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n"
                   "Handshaking=@Invalid()\n"
                   "ConnectAddress=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
                   "AudibleNotify=@ByteArray(True)\n"
                   "RS232=@Size(1 1)\n"
                   "RS485Control=@Point(1 0)\n");
    }
    frmMain frm;
    ASSERT_TRUE(frm.Form_Load());
    QFile::remove(path);

    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Corrupted Registry entry for data format or baud rate, using default.",
                            "Corrupted Registry entry for handshaking, using default.",
                            "Corrupted Registry entry for address, using default."}));
    EXPECT_EQ(frm.comConnect().Settings(), "9600,n,8,1");
    EXPECT_EQ(frm.comConnect().CommPort(), 1);
    EXPECT_EQ(frm.comConnect().Handshaking(), 0);
    EXPECT_EQ(frm.updwnConnectAddress->Value(), 0);
    EXPECT_EQ(SSPA_Public::DeviceAddress, 0);
    EXPECT_FALSE(SSPA_Public::AudibleNotify);
    EXPECT_FALSE(SSPA_Public::RS232);
    EXPECT_EQ(SSPA_Public::RS485Control, 0);
}

} // namespace

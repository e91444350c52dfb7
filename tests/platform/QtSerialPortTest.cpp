// The Qt serial port over real pseudo-terminals: the test holds the master side and the port
// opens the slave, found through the "Ports" entry of a fake settings store.

#include "platform/QtSerialPort.h"
#include "platform/FakeSettingsStore.h"
#include "platform/Logging.h"
#include "platform/SerialPort.h"
#include "support/ProcessUsage.h"
#include "tests/platform/Pty.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::SerialPort;
using test::Pty;

namespace {

using Clock = std::chrono::steady_clock;

// Collects what the serial port logs under its category while it lives.
class WarningCatcher {
public:
    // The handler is a lambda without captures, as Qt takes a plain function pointer, so the
    // reports go to a static list that all catchers share. A new catcher empties that list, which
    // would also wipe what one still alive had collected.
    WarningCatcher() {
        reports().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                              const QString& message) {
            // A context may carry no category, and a string_view made from a null pointer is
            // undefined, so the pointer is tested first. Messages of other categories are dropped
            // here, not passed on to the previous handler.
            if (context.category &&
                std::string_view(context.category) == platform::SerialPortLog().categoryName()) {
                reports().push_back({type, message.toStdString()});
            }
        });
    }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    // The warnings only.
    std::vector<std::string> Lines() const { return Of(true); }
    // Every report, notes included.
    std::vector<std::string> All() const { return Of(false); }

private:
    struct Report {
        QtMsgType type;
        std::string text;
    };
    static std::vector<Report>& reports() {
        static std::vector<Report> collected;
        return collected;
    }
    // Only QtWarningMsg counts as a warning: a report of another level, even a critical one, shows
    // up in All() but not in Lines().
    static std::vector<std::string> Of(bool warningsOnly) {
        std::vector<std::string> lines;
        for (const Report& report : reports()) {
            if (!warningsOnly || report.type == QtWarningMsg) {
                lines.push_back(report.text);
            }
        }
        return lines;
    }
    QtMessageHandler previous_ = nullptr;
};

// The members are built in the order declared: the fake store, its installation, the terminal,
// then the port. SetUp stores the device only after that, so the port has to look its device up
// when it opens, not when it is created. Destruction runs backwards, so the port goes while its
// terminal and the store still exist.
class PtyPortTest : public ::testing::Test {
protected:
    void SetUp() override { platform::StorePortDevice(1, QString::fromStdString(pty.Path())); }

    // A failed ASSERT leaves only this helper; the test that called it carries on.
    void Open() { ASSERT_TRUE(port->SetPortOpen(true)) << port->LastError(); }

    // The port works: a byte goes out and one comes back.
    void ExpectWorking(Pty& far) {
        // The far end is a parameter because some tests move the port to a terminal other than the
        // fixture's own.
        ASSERT_TRUE(port->Output("?"));
        EXPECT_EQ(far.Read(1), "?");
        far.Write("!");
        ASSERT_TRUE(port->WaitForInput(2000));
        EXPECT_EQ(port->Input(), '!');
    }

    platform::FakeSettingsStore store;
    platform::ScopedSettingsStoreForTest useStore{store};
    Pty pty;
    std::unique_ptr<SerialPort> port = platform::CreateSerialPort();
};

TEST(QtSerialPort, StartsAsPortOneAt9600AndRejectsValuesItCannotUse) {
    auto port = platform::CreateSerialPort();
    EXPECT_EQ(port->CommPort(), 1);
    EXPECT_EQ(port->Settings(), "9600,n,8,1");
    EXPECT_EQ(port->Handshaking(), 0);
    EXPECT_FALSE(port->RTSEnable());
    EXPECT_FALSE(port->PortOpen());

    struct Case {
        int value;
        bool accepted;
    };
    // The order matters: 16 is accepted before 17 and -1 are refused, so the refusals must leave
    // 16 in place, not merely the default 1.
    for (const Case c : {Case{0, false}, {16, true}, {17, false}, {-1, false}, {4, true}}) {
        const int before = port->CommPort();
        EXPECT_EQ(port->SetCommPort(c.value), c.accepted) << c.value;
        EXPECT_EQ(port->CommPort(), c.accepted ? c.value : before) << c.value;
        EXPECT_TRUE(c.accepted || !port->LastError().empty()) << c.value;
    }
    // As above, 2 is set first so that a refused 1, 3 or -1 shows that the old value stays; the
    // closing 0 is a real change back.
    for (const Case c : {Case{2, true}, {1, false}, {3, false}, {-1, false}, {0, true}}) {
        const int before = port->Handshaking();
        EXPECT_EQ(port->SetHandshaking(c.value), c.accepted) << c.value;
        EXPECT_EQ(port->Handshaking(), c.accepted ? c.value : before) << c.value;
    }
    EXPECT_TRUE(port->SetInputMode(1));
    EXPECT_FALSE(port->SetInputMode(0));

    // A closed port moves nothing and says so.
    EXPECT_FALSE(port->Output("x"));
    EXPECT_FALSE(port->LastError().empty());
    EXPECT_EQ(port->Input(), -1);
    EXPECT_EQ(port->InBufferCount(), 0);
    EXPECT_FALSE(port->WaitForInput(0));
}

TEST(QtSerialPort, SettingsTextIsReadStrictlyAndReadsBackInLowerCase) {
    auto port = platform::CreateSerialPort();
    struct Case {
        const char* text;
        const char* readBack; // nullptr: rejected
    };
    // The accepted rows cover the five parity letters in either case, 5 to 8 data bits, and 1 or 2
    // stop bits. The rejected ones miss by one detail each: a field too few or too many, a value
    // out of range, a speed such as 9601, or a stray sign, zero, space or separator.
    const Case cases[] = {
        {"2400,E,7,1", "2400,e,7,1"},
        {"1200,O,7,2", "1200,o,7,2"},
        {"110,m,5,1", "110,m,5,1"},
        {"115200,S,6,2", "115200,s,6,2"},
        {"300,N,8,1", "300,n,8,1"},
        {"9600,n,8,1", "9600,n,8,1"},
        {"", nullptr},
        {"9600", nullptr},
        {"9600,n,8", nullptr},
        {"9600,n,8,1,", nullptr},
        {"9600,n,8,1.5", nullptr},
        {"9600,n,8,0", nullptr},
        {"9600,n,8,3", nullptr},
        {"9600,x,8,1", nullptr},
        {"9600,,8,1", nullptr},
        {"9600,ne,8,1", nullptr},
        {"9600,n,4,1", nullptr},
        {"9600,n,9,1", nullptr},
        {"9601,n,8,1", nullptr},
        {"09600,n,8,1", nullptr},
        {"+9600,n,8,1", nullptr},
        {" 9600,n,8,1", nullptr},
        {"9600, n,8,1", nullptr},
        {"9600,n,8,1 ", nullptr},
        {"9600;n;8;1", nullptr},
    };
    for (const Case& c : cases) {
        // Every round starts from a setting that no row reads back as. An accepted text must
        // therefore visibly replace it, and a refused one must leave exactly "4800,o,8,2".
        ASSERT_TRUE(port->SetSettings("4800,o,8,2"));
        EXPECT_EQ(port->SetSettings(c.text), c.readBack != nullptr) << '"' << c.text << '"';
        EXPECT_EQ(port->Settings(), c.readBack ? c.readBack : "4800,o,8,2") << c.text;
        if (!c.readBack) {
            EXPECT_NE(port->LastError().find(c.text), std::string::npos) << port->LastError();
        }
    }
}

TEST_F(PtyPortTest, SettingsAndHandshakingReachTheLineOnOpenAndAtOnceWhileOpen) {
    ASSERT_TRUE(port->SetSettings("4800,o,8,2"));
    ASSERT_TRUE(port->SetHandshaking(2));
    Open();
    // The master side reads the line settings that the port made on the slave. Parity and data
    // bits are not compared, since a Linux pseudo-terminal keeps eight bits without parity
    // whatever is asked of it.
    termios line = pty.LineSettings();
    EXPECT_EQ(cfgetospeed(&line), speed_t(B4800));
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    EXPECT_TRUE(line.c_cflag & CRTSCTS);

    // The port is still open, so these calls must reach the line without a reopen. Each flag found
    // set above has to be cleared now: one stop bit clears CSTOPB, and handshaking 0 clears
    // CRTSCTS.
    ASSERT_TRUE(port->SetSettings("19200,n,8,1"));
    ASSERT_TRUE(port->SetHandshaking(0));
    line = pty.LineSettings();
    EXPECT_EQ(cfgetospeed(&line), speed_t(B19200));
    EXPECT_FALSE(line.c_cflag & CSTOPB);
    EXPECT_FALSE(line.c_cflag & CRTSCTS);

    // A refused text leaves the line as it was.
    EXPECT_FALSE(port->SetSettings("2400,n,8,1.5"));
    line = pty.LineSettings();
    EXPECT_EQ(cfgetospeed(&line), speed_t(B19200));
    EXPECT_FALSE(line.c_cflag & CSTOPB);
    EXPECT_EQ(port->Settings(), "19200,n,8,1");
}

TEST_F(PtyPortTest, MovesBytesBothWays) {
    Open();
    ASSERT_TRUE(port->SetInputMode(1));
    ASSERT_TRUE(port->Output("{@CT?6}"));
    EXPECT_EQ(port->OutBufferCount(), 0);
    EXPECT_EQ(pty.Read(7), "{@CT?6}");

    // Every byte value comes through, a NUL and bytes above 127 included.
    const std::string reply = std::string("{@CT=120W C-BAND\xB0", 18) + '\0' + "A}";
    // The length 18 counts the literal's 17 characters and its closing NUL. With the NUL added and
    // the two characters after it, 21 bytes are sent.
    pty.Write(reply);
    std::string received;
    // Ends when all bytes are in or when two seconds pass without one; a short reply then fails
    // the comparison below instead of hanging the test.
    while (received.size() < reply.size() && port->WaitForInput(2000)) {
        // A byte comes back as 0 to 255, so 0xB0 reads as 176 and cannot be mistaken for the -1
        // that means no input.
        const int byte = port->Input();
        ASSERT_GE(byte, 0);
        ASSERT_LE(byte, 255);
        received += char(byte);
    }
    EXPECT_EQ(received, reply);
    EXPECT_EQ(port->Input(), -1);
    EXPECT_EQ(port->InBufferCount(), 0);
}

TEST_F(PtyPortTest, InBufferCountSeesWaitingBytesWithoutYielding) {
    Open();
    pty.Write("abc");
    // Nothing here runs the event loop or a wait of the port.
    const auto deadline = Clock::now() + 2s;
    // With no event loop to deliver the bytes, the count itself has to find them. Delivery through
    // the terminal is not instant, hence the polling.
    while (port->InBufferCount() < 3 && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(port->InBufferCount(), 3);

    // Discarding drops what the port took and what the kernel still holds.
    pty.Write("de");
    // Asks the kernel, not the port, so that "de" is known to have arrived and still be outside
    // the port. At the discard, "abc" has been counted by the port and two bytes wait in the
    // kernel, so both places must be emptied.
    while (pty.KernelInputCount() < 2 && Clock::now() < deadline + 2s) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(pty.KernelInputCount(), 2);
    port->DiscardInput();
    EXPECT_EQ(port->InBufferCount(), 0);
    EXPECT_EQ(port->Input(), -1);
}

// While a message box runs the event loop, a device that talks without end is held to the
// port's small read buffer, the kernel's own limit holds the rest, and the port still works
// once the device is quiet again.
TEST_F(PtyPortTest, ABabblingDeviceIsHeldToASmallReadBuffer) {
    Open();
    std::atomic<bool> stop{false};
    std::thread device([&] { pty.Babble(stop); });
    QEventLoop box;
    QTimer::singleShot(1500, &box, &QEventLoop::quit);
    box.exec();
    // Taken while the device is still talking, so it shows the buffer under load: above 0 proves
    // that bytes arrived, and 16384 is the most allowed.
    const int held = port->InBufferCount();
    // The flag must be set before the join, or the join would wait forever. The checks come after
    // it, because a thread destroyed unjoined ends the whole program.
    stop = true;
    device.join();
    EXPECT_GT(held, 0);
    EXPECT_LE(held, 16 * 1024);

    // The kernel may still pass on what it held after the device stopped: discard until quiet.
    for (int round = 0; round < 100; ++round) {
        port->DiscardInput();
        // A hundred milliseconds without a byte counts as quiet. While bytes keep coming the wait
        // returns early and the next round discards again, for at most 100 rounds.
        if (!port->WaitForInput(100)) {
            break;
        }
    }
    EXPECT_EQ(port->InBufferCount(), 0);
    ExpectWorking(pty);
}

TEST_F(PtyPortTest, WaitForInputTimesOutAndWakesOnAByte) {
    Open();
    auto start = Clock::now();
    EXPECT_FALSE(port->WaitForInput(100));
    EXPECT_GE(Clock::now() - start, 100ms);

    // The byte comes after about 50 ms, while the wait allows 20 s and the check 10 s. That wide
    // gap tells waking from timing out even on a heavily loaded machine.
    std::thread writer([this] {
        std::this_thread::sleep_for(50ms);
        pty.Write("x");
    });
    start = Clock::now();
    const bool woke = port->WaitForInput(20000);
    const auto waited = Clock::now() - start;
    writer.join();
    EXPECT_TRUE(woke);
    EXPECT_LT(waited, 10s); // woke on the byte, not at the end of the wait
    EXPECT_EQ(port->Input(), 'x');
}

TEST_F(PtyPortTest, PortNumberNamesTheDeviceStoredUnderPorts) {
    // No device is stored for these numbers, so the name falls back to the number less one: port 2
    // gives ttyS1.
    EXPECT_EQ(platform::SerialDeviceName(2), "/dev/ttyS1");
    EXPECT_EQ(platform::SerialDeviceName(16), "/dev/ttyS15");

    Pty third;
    // SetUp has already written port 1's device to this store; clearing that leaves exactly one
    // write to compare.
    store.ClearWrites();
    platform::StorePortDevice(3, QString::fromStdString(third.Path()));
    const platform::FakeSettingsStore::WriteRecord expected{"Teroval v2.01", "Ports", "COM3",
                                                            QString::fromStdString(third.Path())};
    ASSERT_EQ(store.Writes().size(), 1u);
    EXPECT_EQ(store.Writes()[0], expected);

    ASSERT_TRUE(port->SetCommPort(3));
    Open();
    ExpectWorking(third);

    // The number is fixed while the port is open: the refusal keeps 3, and the same call succeeds
    // once the port is closed.
    EXPECT_FALSE(port->SetCommPort(1));
    EXPECT_EQ(port->CommPort(), 3);
    ASSERT_TRUE(port->SetPortOpen(false));
    EXPECT_TRUE(port->SetCommPort(1));
}

TEST_F(PtyPortTest, RtsIsKeptWhileClosedAndALineWithoutModemLinesStillWorks) {
    // Starts before the open, so warnings raised while opening count too.
    WarningCatcher warnings;
    port->SetRTSEnable(true);
    EXPECT_TRUE(port->RTSEnable());
    Open();
    EXPECT_TRUE(port->RTSEnable());
    EXPECT_TRUE(port->CTSHolding());
    port->SetRTSEnable(false);
    EXPECT_FALSE(port->RTSEnable());
    port->SetRTSEnable(true);
    EXPECT_TRUE(port->CTSHolding());

    // The pseudo-terminal refused every modem-line call; that must not fail the port.
    ExpectWorking(pty);
    EXPECT_TRUE(warnings.Lines().empty());
}

// The two places a program may be when the device goes: inside the port's own wait, or in the
// event loop with no call to the port under way.
enum class Idle { InWaitForInput, InEventLoop };

class FarEndClosedTest : public PtyPortTest, public ::testing::WithParamInterface<Idle> {};

TEST_P(FarEndClosedTest, ClosesThePortOnceAndReportsItOnceWithoutSpinning) {
    Open();
    ExpectWorking(pty);
    WarningCatcher warnings;
    pty.Close();

    const double cpuBefore = support::CpuSeconds();
    if (GetParam() == Idle::InWaitForInput) {
        const auto end = Clock::now() + 1s;
        while (Clock::now() < end) {
            // A wait that returned at once on a lost port would turn this loop into a spin, so the
            // CPU limit below also proves that such waits sleep out their 50 ms.
            EXPECT_FALSE(port->WaitForInput(50));
        }
    } else {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double cpuUsed = support::CpuSeconds() - cpuBefore;
    // Qt 6.4 raises read errors in a tight loop here, a whole core's worth.
    EXPECT_LT(cpuUsed, 0.25);

    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find(pty.Path()), std::string::npos) << warnings.Lines()[0];

    // The program did not close it: it still reads open, and every use fails at once.
    EXPECT_TRUE(port->PortOpen());
    EXPECT_FALSE(port->Output("x"));
    EXPECT_NE(port->LastError().find(pty.Path()), std::string::npos) << port->LastError();
    EXPECT_EQ(port->InBufferCount(), 0);
    EXPECT_EQ(port->Input(), -1);
    EXPECT_EQ(port->OutBufferCount(), 0);
    EXPECT_FALSE(port->CTSHolding());
    EXPECT_FALSE(port->SetCommPort(2));
    // The failed calls above must add no warning to the one that reported the loss.
    EXPECT_EQ(warnings.Lines().size(), 1u);

    ASSERT_TRUE(port->SetPortOpen(false));
    EXPECT_FALSE(port->PortOpen());
}

INSTANTIATE_TEST_SUITE_P(QtSerialPort, FarEndClosedTest,
                         ::testing::Values(Idle::InWaitForInput, Idle::InEventLoop),
                         [](const auto& info) {
                             // The text becomes part of the test's name, so it must be unique and
                             // hold only letters, digits or underscores.
                             return info.param == Idle::InWaitForInput ? "InWaitForInput"
                                                                       : "InEventLoop";
                         });

TEST_F(PtyPortTest, ReopenIfLostFindsANewDeviceAtTheSamePath) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString link = folder.filePath("com1");
    const auto pointLinkAt = [&](const std::string& target) {
        // QFile::link does not replace an existing file, so the old link has to go first.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(QString::fromStdString(target), link));
    };
    pointLinkAt(pty.Path());
    platform::StorePortDevice(1, link);

    // All three values differ from the port's defaults, so finding them after the reopen shows
    // that they were applied again.
    ASSERT_TRUE(port->SetSettings("2400,e,7,2"));
    ASSERT_TRUE(port->SetHandshaking(2));
    port->SetRTSEnable(true);
    Open();
    port->ReopenIfLost(); // a port that is fine is left alone
    ExpectWorking(pty);

    WarningCatcher warnings;
    pty.Close();
    // The loss is noticed in this wait, which logs the single warning; ReopenIfLost has nothing to
    // do before that.
    EXPECT_FALSE(port->WaitForInput(100));
    EXPECT_EQ(warnings.Lines().size(), 1u);

    // Not there yet: stays lost, quietly. (Not the old /dev/pts number: another test may
    // own it by now.)
    pointLinkAt("/nonexistent/tty");
    port->ReopenIfLost();
    EXPECT_TRUE(port->PortOpen());
    EXPECT_FALSE(port->Output("x"));

    Pty replacement;
    pointLinkAt(replacement.Path());
    port->ReopenIfLost();
    ExpectWorking(replacement);
    // The replacement is a new terminal with settings of its own, so 2400 baud, two stop bits and
    // hardware flow control can only have come from the port.
    const termios line = replacement.LineSettings();
    EXPECT_EQ(cfgetospeed(&line), speed_t(B2400));
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    EXPECT_TRUE(line.c_cflag & CRTSCTS);
    EXPECT_EQ(port->Settings(), "2400,e,7,2");
    EXPECT_EQ(port->Handshaking(), 2);
    EXPECT_TRUE(port->RTSEnable());
    EXPECT_EQ(warnings.Lines().size(), 1u);

    // A port the program closed stays closed.
    ASSERT_TRUE(port->SetPortOpen(false));
    port->ReopenIfLost();
    EXPECT_FALSE(port->PortOpen());
    EXPECT_FALSE(port->Output("x"));
}

TEST_F(PtyPortTest, OpeningAMissingDeviceFailsWithItsName) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("no-such-tty");
    platform::StorePortDevice(1, missing);
    EXPECT_FALSE(port->SetPortOpen(true));
    EXPECT_FALSE(port->PortOpen());
    EXPECT_NE(port->LastError().find(missing.toStdString()), std::string::npos)
        << port->LastError();
    // A port whose open was refused is closed, not lost, so this must not try to open it.
    port->ReopenIfLost();
    EXPECT_FALSE(port->PortOpen());
}

TEST_F(PtyPortTest, APortHeldByAnotherProgramPointsAtTheDialoutGroup) {
    QProcess holder;
    holder.start(SERIAL_PORT_HOLDER, {QString::fromStdString(pty.Path())});
    // The holder prints "open" only once it has the device, so waiting for that line rules out the
    // port getting there first.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "open");

    EXPECT_FALSE(port->SetPortOpen(true));
    EXPECT_FALSE(port->PortOpen());
    EXPECT_NE(port->LastError().find("dialout"), std::string::npos) << port->LastError();

    // Closing its standard input is what makes the holder leave its read loop and exit.
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(10000));
}

// The box names only the port; the reason goes to the log, once per refused open, and a lost
// port's quiet retries add nothing to it.
TEST_F(PtyPortTest, ARefusedOpenLogsItsReasonOnce) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("no-such-tty");
    QProcess holder;
    holder.start(SERIAL_PORT_HOLDER, {QString::fromStdString(pty.Path())});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "open");
    struct Case {
        const char* name;
        QString device;
        const char* reason;
    };
    const Case cases[] = {
        {"missing device", missing, "No such file"},
        {"held by another program", QString::fromStdString(pty.Path()), "dialout group"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::StorePortDevice(1, c.device);
        // A fresh catcher for each case empties the shared list, so the counts of one below belong
        // to this case alone.
        WarningCatcher reports;
        EXPECT_FALSE(port->SetPortOpen(true));
        port->ReopenIfLost();
        ASSERT_EQ(reports.All().size(), 1u);
        // Together with the count above, this shows that the only report is a warning, with no
        // extra note beside it.
        ASSERT_EQ(reports.Lines().size(), 1u);
        const std::string line = reports.Lines()[0];
        EXPECT_NE(line.find(c.device.toStdString()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(line, port->LastError());
    }
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(10000));
}

TEST(SerialPortFactory, ATestFactoryReplacesTheQtPort) {
    int made = 0;
    platform::SetSerialPortFactoryForTest([&] {
        ++made;
        return std::unique_ptr<SerialPort>();
    });
    EXPECT_EQ(platform::CreateSerialPort(), nullptr);
    EXPECT_EQ(made, 1);
    // An empty function brings the Qt port back. It has to be set before the test ends, since the
    // factory above refers to the local counter; that counter staying at 1 shows it is no longer
    // called.
    platform::SetSerialPortFactoryForTest({});
    EXPECT_NE(platform::CreateSerialPort(), nullptr);
    EXPECT_EQ(made, 1);
}

} // namespace

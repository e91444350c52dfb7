// End to end: the program's main window and options window over a settings file the user has
// edited by hand, with the real settings store and serial port and the simulated device on a
// pseudo-terminal. Every way the program saves keeps the user's lines, and the next start
// shows no box; a settings path that is no usable file cannot hold up the start.

#include "console/frmMain.h"
#include "link/SSPA_Public.h"
#include "options/frmOptions.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "sim/Simulator.h"
#include "tests/platform/SettingsFiles.h"
#include "tests/support/Steps.h"
#include "tests/support/Windows.h"
#include "widgets/Dialogs.h"
#include "widgets/EntryBox.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

using namespace SSPA_Public;
using test::FileBytes;

// Only a hang waits this long.
constexpr int kTimeoutMs = 20000;

// The lines of a file, split into those of the given keys and all others.
struct KeyLines {
    QList<QByteArray> keys;
    QList<QByteArray> others; // what a save of those keys must keep
};

KeyLines SplitLines(const QByteArray& file, const QList<QByteArray>& keys) {
    KeyLines split;
    for (const QByteArray& line : test::Lines(file)) {
        const bool saved = std::any_of(keys.begin(), keys.end(), [&](const QByteArray& key) {
            return line.startsWith(key + '=');
        });
        (saved ? split.keys : split.others) << line;
    }
    return split;
}

sim::DeviceIdentity AtAddress(int address) {
    sim::DeviceIdentity identity;
    identity.Address = address;
    return identity;
}

// The program as main() builds it, on a store that starts afresh as the program does.
struct Program {
    test::FreshStore store;
    frmMain main;
    frmOptions options{&main};
    Program() { main.OptionsWindow = &options; }
};

class SettingsFileEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        widgets::SetMessageHookForTest([this](widgets::MessageIcon, const QString&,
                                              const QString& text) { messages << text; });
        std::string error;
        ASSERT_TRUE(device.Start(&error)) << error;
        handEdited = "; Teroval at the uplink, edited by hand\n"
                     "[Ports]\n"
                     "COM1=" +
                     QByteArray::fromStdString(device.PortPath()) +
                     "\n"
                     "\n"
                     "[Properties]\n"
                     "; the old modem's line\n"
                     "Settings=2400,e,7,2\n"
                     "CommPort=1\n"
                     "Handshaking=0\n"
                     "ConnectAddress=5\n"
                     "AudibleNotify=True\n"
                     "RS232=True\n"
                     "RS485Control=0\n"
                     "Operator=Jos\xE9\n"
                     "a note without an equals sign\n"
                     "\n"
                     "[Window]\n"
                     "Geometry=1 2 3 4\n";
        test::PutFile(path, handEdited);
    }

    void TearDown() override {
        program.reset();
        device.Stop();
        widgets::SetMessageHookForTest({});
        ResetSharedState();
    }

    void Start() {
        program.reset();
        ResetSharedState();
        messages.clear();
        program = std::make_unique<Program>();
        ASSERT_TRUE(program->main.Form_Load());
        ASSERT_TRUE(test::ShowActive(program->main));
    }

    // Opens Options > Software Options and does the operator's part once it is up.
    void InOptionsWindow(const std::function<void(frmOptions&)>& act) {
        frmOptions& options = program->options;
        std::vector<test::Step> steps = {
            test::WaitFor("the options window",
                          [&] { return QApplication::activeModalWidget() == &options; }),
            test::Do("act", [&] { act(options); })};
        const size_t ran =
            test::RunSteps(steps, kTimeoutMs, [this] { program->main.mnuSWOpt->trigger(); }, {});
        EXPECT_EQ(ran, steps.size());
    }

    const QString path = platform::SettingsFileName(ProgramTitle);
    sim::Simulator device{sim::DeviceModel(AtAddress(6))};
    QByteArray handEdited;
    std::unique_ptr<Program> program;
    QStringList messages;
};

// Stepping the address, opening a menu from the keyboard while the address box has the focus,
// and pressing Connect after it had the focus all store "ConnectAddress": each changes that
// line alone.
TEST_F(SettingsFileEndToEnd, SavingTheAddressKeepsEveryOtherLine) {
    Start();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    frmMain& main = program->main;
    ASSERT_EQ(main.updwnConnectAddress->Value(), 5);
    const auto keptAsItWas = [&] {
        const auto now = FileBytes(path);
        ASSERT_TRUE(now);
        EXPECT_EQ(SplitLines(*now, {"ConnectAddress"}).others,
                  SplitLines(handEdited, {"ConnectAddress"}).others)
            << now->constData();
    };

    widgets::SpinButton* spin = main.updwnConnectAddress;
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
    ASSERT_EQ(spin->Value(), 6);
    keptAsItWas();
    EXPECT_EQ(SplitLines(*FileBytes(path), {"ConnectAddress"}).keys,
              QList<QByteArray>{"ConnectAddress=6"});

    main.txtConnectAddress->setFocus(Qt::TabFocusReason);
    QTest::keyClick(&main, Qt::Key_F, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu) << "Alt+F opens the File menu";
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(main.menuBar(), Qt::Key_Escape);
    keptAsItWas();

    main.txtConnectAddress->setFocus(Qt::TabFocusReason);
    std::vector<test::Step> steps = {
        test::WaitFor("connected", [&] { return main.windowTitle().contains("Connected to"); })};
    bool disconnected = false;
    test::RunSteps(
        steps, kTimeoutMs, [&] { QTest::mouseClick(main.cmdConnect, Qt::LeftButton); },
        [&] {
            if (!disconnected && main.PollingActive()) {
                disconnected = true;
                main.cmdConnect->click();
            }
        });
    EXPECT_TRUE(disconnected) << messages.join("; ").toStdString();
    keptAsItWas();

    Start();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(program->main.updwnConnectAddress->Value(), 6);
    EXPECT_EQ(program->main.comConnect().Settings(), "2400,e,7,2");
    keptAsItWas();
}

// OK in the options window saves its seven keys: their lines change or are added, every other
// line stays, and the next start reads the options without a box.
TEST_F(SettingsFileEndToEnd, OkInTheOptionsWindowKeepsEveryOtherLine) {
    Start();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    InOptionsWindow([](frmOptions& w) {
        w.cboSpeed->setCurrentIndex(w.cboSpeed->findText("9600"));
        QTabBar* tabs = w.tabOptions->Bar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        w.optAudibleOff->click();
        w.cmdOk->click();
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();

    const auto after = FileBytes(path);
    ASSERT_TRUE(after);
    const QList<QByteArray> saved = {"Settings", "CommPort", "Handshaking", "AudibleNotify",
                                     "Engineer", "RS232",    "RS485Control"};
    const KeyLines before = SplitLines(handEdited, saved);
    const KeyLines now = SplitLines(*after, saved);
    EXPECT_EQ(now.others, before.others) << after->constData();
    EXPECT_EQ(now.keys, (QList<QByteArray>{"Settings=\"9600,e,7,2\"", "CommPort=1", "Handshaking=0",
                                           "AudibleNotify=False", "RS232=True", "RS485Control=0",
                                           "Engineer=False"}));

    Start();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(program->main.comConnect().Settings(), "9600,e,7,2");
    EXPECT_FALSE(AudibleNotify);
    EXPECT_TRUE(RS232);
    EXPECT_EQ(program->main.updwnConnectAddress->Value(), 5);
    EXPECT_EQ(FileBytes(path), after) << "a start changes nothing";
}

} // namespace

// A settings path that is a pipe, a device or a folder is read as no file: the program starts at
// once with the defaults and no box. A file over 1 MiB is read as one whose every value is
// corrupt: the three boxes, and the defaults of corrupt values. Either is logged once.
TEST_F(SettingsFileEndToEnd, APathThatIsNoUsableFileStartsAtOnceWithTheDefaults) {
    const QStringList corrupt = {
        "Corrupted Registry entry for data format or baud rate, using default.",
        "Corrupted Registry entry for handshaking, using default.",
        "Corrupted Registry entry for address, using default."};
    struct Case {
        const char* name;
        std::function<void()> make;
        QStringList boxes;
        bool audibleAndRS232; // the defaults of absent values; false for corrupt ones
    };
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0); }, {}, true},
        {"a device", [&] { ASSERT_TRUE(QFile::link("/dev/urandom", path)); }, {}, true},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, {}, true},
        {"a file over 1 MiB",
         [&] {
             test::PutFile(path, handEdited + QByteArray(platform::kSettingsFileLimitBytes, ';'));
         },
         corrupt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.reset();
        test::PutFile(path, std::nullopt);
        QDir(path).removeRecursively();
        c.make();
        test::SettingsLog log;
        {
            test::PipeHangGuard guard(path);
            Start();
            EXPECT_FALSE(guard.Freed()) << "the start waited on the pipe";
        }
        EXPECT_EQ(messages, c.boxes);
        EXPECT_EQ(log.Lines.size(), 1) << log.Lines.join('\n').toStdString();
        platform::SerialPort& port = program->main.comConnect();
        EXPECT_EQ(port.Settings(), "9600,n,8,1");
        EXPECT_EQ(port.CommPort(), 1);
        EXPECT_EQ(port.Handshaking(), 0);
        EXPECT_EQ(program->main.updwnConnectAddress->Value(), 0);
        EXPECT_EQ(AudibleNotify, c.audibleAndRS232);
        EXPECT_EQ(RS232, c.audibleAndRS232);
        EXPECT_EQ(RS485Control, 0);
    }
    program.reset();
    QDir(path).removeRecursively();
    QFile::remove(path);
}

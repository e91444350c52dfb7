// File > Save Snapshot on the real main window, connected to the simulated device on the
// scripted port in virtual time: the file of each device kind, every line checked.

#include "tests/console/ConsoleFixture.h"

#include "snapshot/frmSaveSnapshot.h"
#include "tests/snapshot/SnapshotTestSupport.h"
#include "tests/support/Windows.h"
#include "widgets/EntryBox.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace snaptest;

// One device for the console to connect to, with what its saved file must come to. The name
// becomes part of the test's name, where GoogleTest takes only letters, digits and underscores.
struct DeviceCase {
    const char* name;
    sim::DeviceIdentity identity;
    // Counts the three header lines too: the controller's 16 are 3 of header and 13 of items.
    std::size_t lines;
    std::size_t exchanges;
    std::vector<std::string> some; // lines the file must hold
};
// GoogleTest finds this by the argument's type and prints the name; without it a failure shows the
// raw bytes of the struct.
void PrintTo(const DeviceCase& c, std::ostream* out) {
    *out << c.name;
}

sim::DeviceIdentity SSPA(const char* type, const char* firmware, const char* platform) {
    sim::DeviceIdentity identity;
    identity.TypeText = type;
    identity.FirmwareLabel = firmware;
    identity.PlatformText = platform;
    return identity;
}

class SnapshotFromConsole : public ConsoleTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // Stands in for the save dialog, which would wait for a user: it notes the name offered
        // and answers with a path in the temporary folder, whatever that name was.
        widgets::SetSaveFileHookForTest([this](const widgets::SaveFileRequest& request) {
            fileName = request.FileName;
            return std::optional<QString>(folder.filePath("snapshot.txt"));
        });
    }
    void TearDown() override {
        // The hook holds this fixture's address, so it goes before the fixture does.
        widgets::SetSaveFileHookForTest({});
        ConsoleTest::TearDown();
    }

    QTemporaryDir folder;
    QString fileName;
};

TEST_P(SnapshotFromConsole, WritesTheConnectedDevicesFileAndPollingGoesOn) {
    const DeviceCase& c = GetParam();
    StartDevice(c.identity);
    Load();
    frmSaveSnapshot snapshot(frm.get());
    // The menu entry is to use this window, whose text box the keys below can reach.
    frm->SnapshotWindow = &snapshot;

    // The operator's part, once the window is up: a description and Enter.
    const test::WhenActiveModal operatorHand(snapshot, [&] {
        QTest::keyClicks(snapshot.txtSnapShotID, "Console check");
        QTest::keyClick(snapshot.txtSnapShotID, Qt::Key_Return);
    });
    std::size_t before = 0;
    std::size_t after = 0;
    // The last step needs three more commands after the save, so it is reached only if polling
    // goes on; the two counts around the trigger bracket the snapshot's own traffic.
    Run({AfterCommands(4),
         Do("save a snapshot",
            [&] {
                before = SentCount();
                frm->mnuSnapshot->trigger();
                after = SentCount();
            }),
         AfterCommands(3)},
        60000);
    EXPECT_EQ(stepsRun, 3u);
    EXPECT_FALSE(snapshot.IsOpen());
    EXPECT_EQ(fileName, "Console check");
    EXPECT_TRUE(messages.empty());

    const ReadFile read = Read(FileBytes(folder.filePath("snapshot.txt")));
    EXPECT_TRUE(read.Problems.empty()) << (read.Problems.empty() ? "" : read.Problems.front());
    EXPECT_FALSE(read.EndMarker);
    // Stops a short file here, before Texts[1] is read.
    ASSERT_EQ(read.Texts.size(), c.lines);
    EXPECT_EQ(read.Texts[1], "[file description] Console check");
    for (const std::string& line : c.some) {
        EXPECT_NE(std::find(read.Texts.begin(), read.Texts.end(), Bytes(line.c_str())),
                  read.Texts.end())
            << line;
    }
    for (const std::string& text : read.Texts) {
        EXPECT_EQ(text.find("#ERR"), std::string::npos) << text;
    }
    // Each item asked once, with no poll between them.
    const auto sent = Sent();
    // Both counts are unsigned: a smaller after would wrap round in the subtraction below.
    ASSERT_GE(after, before);
    // before is also the index of the first command sent after the trigger; CT? there and the
    // exact count leave no room for a poll.
    EXPECT_EQ(sent[before], "CT?");
    EXPECT_EQ(after - before, c.exchanges);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SnapshotFromConsole,
    ::testing::Values(
        DeviceCase{"SSPA",
                   {},
                   56,
                   99,
                   {"[sspa] 120W C-BAND", "[hw platform] Tesk-2", "[11v lc rail] 11.02 V",
                    "[temp amp1] 45°C", "[thermal fan control] NA"}},
        DeviceCase{"SSPABelowFirmware6",
                   SSPA("60W C-BAND", "7734M-02 V5.12", "Halm"),
                   46,
                   51,
                   {"[sspa] 60W C-BAND", "[hw platform] Halm/Tiso", "[pin diode table (dB,DAC)] NA",
                    "[sys temp comp points (°C,dB)] (+100, -0.9), (+125, D)"}},
        DeviceCase{
            "Controller",
            sim::DeviceIdentity::Controller(),
            16,
            10,
            {"[redundancy controller] Zelm RCU-12", "[configuration] 1:2", "[path b] SSPA3"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

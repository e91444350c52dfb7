// Whole snapshot files from the simulated devices, byte for byte, over the real exchange on a
// scripted port and virtual time; the items' rules on odd replies; the error path.

#include "snapshot/SnapshotWriters.h"

#include "link/AlarmCatalogue.h"
#include "tests/snapshot/SnapshotTestSupport.h"
#include "widgets/Dialogs.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace snaptest;
using snapshot::SnapshotDevice;
using SSPA_Public::DeviceTypeCode;

// The header lines that Write's files start with. The description and the time are the ones that
// Write puts into the job, so they must change together.
const std::vector<std::string> kHeader = {"[software] Teroval v2.01",
                                          "[file description] Daily check",
                                          "[time dd/mm/yyyy hh:mm:ss] 18/12/2026 14:03:09"};

// UTF-8 in the source, like the table below; it must pass through Bytes before it is compared, or
// the degree sign would be two bytes where the file has one.
const char* const kRfTempLine = "[rf temp comp points (°C,dB)] (-20, 0.5), (25, 0.0), (70, -0.8)";
// Eight points, three to a line, so the last line has two. The D of the 100 degree point is
// written through as it is, not as a number.
const std::initializer_list<const char*> kSysTempLines = {
    "[sys temp comp points (°C,dB)] (-40, 1.2), (-20, 0.8), (0, 0.4)",
    "[sys temp comp points (°C,dB)] (20, 0.0), (40, -0.3), (60, -0.6)",
    "[sys temp comp points (°C,dB)] (80, -0.9), (100, D)"};
// 26 points, R00 to R25, four to a line: six full lines and one of two. Points 24 and 25 have no
// level of their own, so both halves of the pair are D.
const std::initializer_list<const char*> kRfLevelLines = {
    "[rf level table (dBm,V)] (20, 0.2), (21, 0.35), (22, 0.5), (23, 0.65)",
    "[rf level table (dBm,V)] (24, 0.8), (25, 0.95), (26, 1.1), (27, 1.25)",
    "[rf level table (dBm,V)] (28, 1.4), (29, 1.55), (30, 1.7), (31, 1.85)",
    "[rf level table (dBm,V)] (32, 2.0), (33, 2.15), (34, 2.3), (35, 2.45)",
    "[rf level table (dBm,V)] (36, 2.6), (37, 2.75), (38, 2.9), (39, 3.05)",
    "[rf level table (dBm,V)] (40, 3.2), (41, 3.35), (42, 3.5), (43, 3.65)",
    "[rf level table (dBm,V)] (D, D), (D, D)"};
// 41 points, P00 to P40, four to a line: ten full lines and one single entry. Each value is 255 -
// 6 * n, so point 40 is 255 - 240 = 15; the first number is the point's own index.
const std::initializer_list<const char*> kPinLines = {
    "[pin diode table (dB,DAC)] (0, 255), (1, 249), (2, 243), (3, 237)",
    "[pin diode table (dB,DAC)] (4, 231), (5, 225), (6, 219), (7, 213)",
    "[pin diode table (dB,DAC)] (8, 207), (9, 201), (10, 195), (11, 189)",
    "[pin diode table (dB,DAC)] (12, 183), (13, 177), (14, 171), (15, 165)",
    "[pin diode table (dB,DAC)] (16, 159), (17, 153), (18, 147), (19, 141)",
    "[pin diode table (dB,DAC)] (20, 135), (21, 129), (22, 123), (23, 117)",
    "[pin diode table (dB,DAC)] (24, 111), (25, 105), (26, 99), (27, 93)",
    "[pin diode table (dB,DAC)] (28, 87), (29, 81), (30, 75), (31, 69)",
    "[pin diode table (dB,DAC)] (32, 63), (33, 57), (34, 51), (35, 45)",
    "[pin diode table (dB,DAC)] (36, 39), (37, 33), (38, 27), (39, 21)",
    "[pin diode table (dB,DAC)] (40, 15)"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The commands of one snapshot from the device's log, each once (the log holds retries too).
std::vector<std::string> Distinct(const std::vector<std::string>& commands) {
    std::vector<std::string> once;
    for (const std::string& command : commands) {
        // Only a repeat right after its first sending is dropped, as a retry follows its attempt
        // at once. A command asked again later stays in the list and so still shows up.
        if (once.empty() || once.back() != command) {
            once.push_back(command);
        }
    }
    return once;
}

// Both ends are included, and numbers have at least two digits: Points("R", 0, 25) gives R00? to
// R25?, 26 commands.
std::vector<std::string> Points(const char* family, int first, int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d?", family, n);
        names.push_back(name);
    }
    return names;
}

// Each test gets a fresh fixture, but a test that writes several files shares one sink, one
// message list and one progress count among them, so the loops below replace the sink and clear
// the messages where they check them.
class WriterTest : public ::testing::Test {
protected:
    // Takes the place of the message box, which would wait for a user. The icon and title are
    // checked here for every message, so the tests only compare the texts.
    void SetUp() override {
        widgets::SetMessageHookForTest(
            [this](widgets::MessageIcon icon, const QString& title, const QString& text) {
                EXPECT_EQ(icon, widgets::MessageIcon::Exclamation);
                EXPECT_EQ(title, "Teroval v2.01");
                messages.push_back(text.toStdString());
            });
    }
    void TearDown() override { widgets::SetMessageHookForTest({}); }

    // Writes the file of the device that link plays, with what connecting found out.
    bool Write(SimulatedLink& link, const SnapshotDevice& device) {
        (void)link;
        // The job does not name the link: the writer reaches the device through the port that the
        // SimulatedLink's constructor attached, so the link passed in only has to be alive.
        snapshot::SnapshotJob job;
        job.Sink = &sink;
        job.Device = device;
        // The alarm names take K band before single module, the reverse of the order in
        // SnapshotDevice.
        job.AlarmNames = snapshot::AlarmNamesFor(
            {device.DeviceType, device.HardwarePlatform, device.KBand, device.SingleModule});
        job.Description = "Daily check";
        // A fixed time, without which no file could be compared byte for byte.
        job.Clock = TestTime;
        job.Advance = [this](int steps) { progress += steps; };
        return device.DeviceType == SSPA_Public::RedundancyController
                   ? snapshot::WriteControllerSnapshot(job)
                   : snapshot::WriteSSPASnapshot(job);
    }

    MemorySink sink;
    std::vector<std::string> messages;
    int progress = 0;
};

// ---- whole SSPA files ----

struct SSPACase {
    // Describes one device twice: identity is what the simulated device answers, and device is
    // what connecting is taken to have found out, from which the writer decides what to ask. The
    // two must agree, or the file would mix two kinds of device.
    const char* name;
    sim::DeviceIdentity identity;
    SnapshotDevice device;
    std::function<void(sim::DeviceModel&)> prepare;
    std::vector<std::string> items; // after the header
    // The sum of the steps reported: 104 in the cases with all the tables and 103 for firmware
    // class 1.
    int progress;
};

sim::DeviceIdentity SSPA(const char* type, const char* firmware, const char* platform,
                         int address = 0) {
    sim::DeviceIdentity identity;
    identity.TypeText = type;
    identity.FirmwareLabel = firmware;
    identity.PlatformText = platform;
    identity.Address = address;
    return identity;
}

// The fields are type, firmware class, hardware platform, single module and K band. Class 2 on
// platform 2 has the transceiver, the 11 V LC rail and the pin diode table; the class 1 device
// below has none of the three.
const SnapshotDevice kClass2 = {DeviceTypeCode::CBand120W, 2, 2, true, false};
const SnapshotDevice kClass1 = {DeviceTypeCode::CBand60W, 1, 1, true, false};

// The simulated device that connecting found to be this one.
sim::DeviceIdentity IdentityOf(const SnapshotDevice& device) {
    if (device.DeviceType == SSPA_Public::RedundancyController) {
        return sim::DeviceIdentity::Controller();
    }
    // Class 3 devices get the class 2 identity too. That does for the tests that call this,
    // because the commands follow from SnapshotDevice and the reply under test is overridden.
    return device.FirmwareClass == 1 ? SSPA("60W C-BAND", "7734M-02 V5.12", "Halm")
                                     : SSPA("120W C-BAND", "7734M-02 V6.0", "Tesk-2");
}

// All six lines come from the single reply to S?, so a change in that reply can touch several of
// them.
const std::vector<std::string> kOnlineStatus = Bytes({
    "[operating state] ONLINE",
    "[temp comp] ON",
    "[sspa beeper] ON",
    "[eeprom storage] ON",
    "[comms mode] REM",
    "[rf output] RF ON",
});

// A band-C SSPA with one module and no reflected-level detector, without alarms.
const std::vector<std::string> kOneModuleReadings = Bytes({
    "[rf level] 35.2 dBm",
    "[reflected rf level] NA",
    "[gain adjust] -2.5 dB",
    "[rf min] 20.0 dBm",
    "[rf max] 48.0 dBm",
    "[reflected rf max] NA",
    "[temp amp1] 45°C",
    "[temp amp2] NA",
    "[active alarms] NONE",
    "[latched alarms] NONE",
});

// The four devices differ in which items they have. Of them only platform 2 has the 11 V LC rail,
// only band C on platform 4 has the reflected levels, and only band K on platform 3 has a 9.3 V
// rail in place of the 11 V one and a fan control setting. A missing item still gets a line, with
// NA.
std::vector<SSPACase> SSPACases() {
    return {
        {"Class2Platform2",
         SSPA("120W C-BAND", "7734M-02 V6.0", "Tesk-2"),
         {DeviceTypeCode::CBand120W, 2, 2, true, false},
         {},
         Join({Bytes({"[sspa] 120W C-BAND", "[address] 0", "[transceiver] MARVANE"}), kOnlineStatus,
               kOneModuleReadings,
               Bytes({"[5v rail] 5.02 V", "[11v rail] 11.05 V", "[11v lc rail] 11.02 V",
                      "[14v rail] 14.08 V", "[-10v rail] -10.03 V", "[firmware] 7734M-02 V6.0",
                      "[hw platform] Tesk-2", "[pin diodes] TRV-PD17", "[alarm style] LATCHED",
                      "[aux alarm sense] HIGH", "[amp shutdown] ON", "[thermal fan control] NA",
                      kRfTempLine}),
               Bytes(kSysTempLines), Bytes(kRfLevelLines), Bytes(kPinLines)}),
         104},
        {"Class1Platform1",
         SSPA("60W C-BAND", "7734M-02 V5.12", "Halm"),
         {DeviceTypeCode::CBand60W, 1, 1, true, false},
         {},
         Join({Bytes({"[sspa] 60W C-BAND", "[address] 0", "[transceiver] NA"}), kOnlineStatus,
               kOneModuleReadings,
               Bytes({"[5v rail] 5.02 V", "[11v rail] 11.05 V", "[11v lc rail] NA",
                      "[14v rail] 14.08 V", "[-10v rail] -10.03 V", "[firmware] 7734M-02 V5.12",
                      "[hw platform] Halm/Tiso", "[pin diodes] NA", "[alarm style] LATCHED",
                      "[aux alarm sense] HIGH", "[amp shutdown] ON", "[thermal fan control] NA",
                      "[rf temp comp points (°C,dB)] NA",
                      "[sys temp comp points (°C,dB)] (-050, 1.2), (-025, 0.8), (+000, 0.4)",
                      "[sys temp comp points (°C,dB)] (+025, 0.0), (+050, -0.3), (+075, -0.6)",
                      "[sys temp comp points (°C,dB)] (+100, -0.9), (+125, D)"}),
               Bytes(kRfLevelLines), Bytes({"[pin diode table (dB,DAC)] NA"})}),
         103},
        // Four active alarms take two lines; the platform names index 7 the fan alarm.
        {"Class3Platform4",
         SSPA("240W C-BAND", "7734M-02 V6.10", "Vorlix-4"),
         {DeviceTypeCode::CBand240W, 3, 4, false, false},
         [](sim::DeviceModel& device) {
             for (char letter : {'A', 'L', 'N', 'X'}) {
                 device.RaiseAlarm(letter);
             }
             // H is index 7 counted from A; on platform 2 the same letter would be PS_THERMAL.
             device.LatchAlarm('H');
             device.LatchAlarm('P');
         },
         Join({Bytes({"[sspa] 240W C-BAND", "[address] 0", "[transceiver] NA"}), kOnlineStatus,
               Bytes({"[rf level] 35.2 dBm",
                      "[reflected rf level] 12.4 dBm",
                      "[gain adjust] -2.5 dB",
                      "[rf min] 20.0 dBm",
                      "[rf max] 48.0 dBm",
                      "[reflected rf max] 20.0 dBm",
                      "[temp amp1] 45°C",
                      "[temp amp2] 47°C",
                      "[active alarms] 5V_RAIL_LOW, RF_LEVEL_LOW, REFLECTED_RF_LEVEL_HIGH",
                      "[active alarms] AUXILIARY",
                      "[latched alarms] FAN_ALARM, POWER_AMP1_FAIL",
                      "[5v rail] 5.02 V",
                      "[11v rail] 11.05 V",
                      "[11v lc rail] NA",
                      "[14v rail] 14.08 V",
                      "[-10v rail] -10.03 V",
                      "[firmware] 7734M-02 V6.10",
                      "[hw platform] Vorlix-4",
                      "[pin diodes] TRV-PD17",
                      "[alarm style] LATCHED",
                      "[aux alarm sense] HIGH",
                      "[amp shutdown] ON",
                      "[thermal fan control] NA",
                      kRfTempLine}),
               Bytes(kSysTempLines), Bytes(kRfLevelLines), Bytes(kPinLines)}),
         104},
        // Band K at address 5, in standby under local lockout with its RF muted.
        {"Class3Platform3KBand",
         SSPA("80W K-BAND", "7734M-02 V6.10", "Vorl-3", 5),
         {DeviceTypeCode::KBand80W, 3, 3, false, true},
         [](sim::DeviceModel& device) {
             // These six letters move each of the six status lines away from its value in
             // kOnlineStatus.
             for (char letter : {'Y', 'S', 'X', 'U', 'Q', 'F'}) {
                 device.SetStatusLetter(letter);
             }
             // With no T1 limit stored, the file has DISABLED in place of a level and a unit.
             device.State().T1.reset();
             device.State().AmpShutdown = false;
         },
         Join({Bytes({"[sspa] 80W K-BAND",
                      "[address] 5",
                      "[transceiver] MARVANE",
                      "[operating state] STANDBY",
                      "[temp comp] OFF",
                      "[sspa beeper] OFF",
                      "[eeprom storage] OFF",
                      "[comms mode] LLO",
                      "[rf output] RF MUTE (USER)",
                      "[rf level] 35.2 dBm",
                      "[reflected rf level] NA",
                      "[gain adjust] -2.5 dB",
                      "[rf min] DISABLED",
                      "[rf max] 48.0 dBm",
                      "[reflected rf max] NA",
                      "[temp amp1] 45°C",
                      "[temp amp2] 47°C",
                      "[active alarms] NONE",
                      "[latched alarms] NONE",
                      "[5v rail] 5.02 V",
                      "[9.3v rail] 9.31 V",
                      "[11v lc rail] NA",
                      "[14v rail] 14.08 V",
                      "[-10v rail] -10.03 V",
                      "[firmware] 7734M-02 V6.10",
                      "[hw platform] Vorl-3",
                      "[pin diodes] TRV-PD17",
                      "[alarm style] LATCHED",
                      "[aux alarm sense] HIGH",
                      "[amp shutdown] OFF",
                      "[thermal fan control] ON",
                      kRfTempLine}),
               Bytes(kSysTempLines), Bytes(kRfLevelLines), Bytes(kPinLines)}),
         104},
    };
}

class WholeSSPAFile : public WriterTest, public ::testing::WithParamInterface<SSPACase> {};

// The expected bytes come from FileOf, which pads, cuts and adds check characters on its own, so
// the formatter is measured against a second writer. Read then checks the same bytes line by line.
TEST_P(WholeSSPAFile, IsWrittenByteForByteAndEveryLineChecks) {
    const SSPACase& c = GetParam();
    SimulatedLink link(c.identity);
    // Set after the link is built, because its constructor resets the shared state, and before the
    // first command. Only the band K case, at address 5, differs from 0.
    SSPA_Public::DeviceAddress = uint8_t(c.identity.Address);
    // An empty std::function throws when called.
    if (c.prepare) {
        c.prepare(link.Model);
    }
    ASSERT_TRUE(Write(link, c.device));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(sink.Opens, 1);
    EXPECT_EQ(sink.Closes, 1);
    EXPECT_EQ(sink.Bytes, FileOf(Join({kHeader, c.items})));
    const ReadFile read = Read(sink.Bytes);
    EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();
    EXPECT_FALSE(read.EndMarker);
    EXPECT_EQ(progress, c.progress);
    // Every item asked once: an answering device needs no retry.
    EXPECT_EQ(Distinct(link.Commands), link.Commands);
}

INSTANTIATE_TEST_SUITE_P(Devices, WholeSSPAFile, ::testing::ValuesIn(SSPACases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What is asked of a device and in which order; an item the device does not have sends nothing.
TEST_F(WriterTest, TheSSPAIsAskedItemByItemAndTableByTable) {
    // items and systemTable are the commands in the order expected; the level table R00 to R25 is
    // common to all the cases and is added in the loop, and pin says whether the pin table follows
    // it.
    struct Case {
        sim::DeviceIdentity identity;
        SnapshotDevice device;
        std::vector<std::string> items;
        std::vector<std::string> systemTable;
        bool pin;
    };
    const std::vector<std::string> numbered = Points("H", 1, 8);
    // Firmware class 1 has its points at fixed temperatures, 25 degrees apart, and names each by
    // its temperature; the later classes number theirs from 1 to 8.
    const std::vector<std::string> fixed = {"H-050?", "H-025?", "H+000?", "H+025?",
                                            "H+050?", "H+075?", "H+100?", "H+125?"};
    const Case cases[] = {
        {SSPA("120W C-BAND", "7734M-02 V6.0", "Tesk-2"),
         {DeviceTypeCode::CBand120W, 2, 2, true, false},
         {"CT?", "U?",  "TX?", "S?",   "VR?",    "G?",    "T1?",   "T2?",
          "VT?", "A?",  "V5?", "V11?", "V11LC?", "V14?",  "V-10?", "CV?",
          "CH?", "CP?", "CA?", "CX?",  "CS?",    "RT01?", "RT02?", "RT03?"},
         numbered,
         true},
        {SSPA("60W C-BAND", "7734M-02 V5.12", "Halm"),
         {DeviceTypeCode::CBand60W, 1, 1, true, false},
         {"CT?", "U?", "S?", "VR?", "G?", "T1?", "T2?", "VT?", "A?", "V5?", "V11?", "V14?", "V-10?",
          "CV?", "CA?", "CX?", "CS?"},
         fixed,
         false},
        {SSPA("240W C-BAND", "7734M-02 V6.10", "Vorlix-4"),
         {DeviceTypeCode::CBand240W, 3, 4, false, false},
         {"CT?", "U?",   "S?",  "VR?", "VR2?",  "G?",    "T1?",   "T2?", "T3?",
          "VT?", "VT2?", "A?",  "V5?", "V11?",  "V14?",  "V-10?", "CV?", "CH?",
          "CP?", "CA?",  "CX?", "CS?", "RT01?", "RT02?", "RT03?"},
         numbered,
         true},
        // Band K on platform 4 has neither reflected level; an unknown type is not band C.
        {SSPA("40W K-BAND", "7734M-02 V6.10", "Vorlix-4"),
         {DeviceTypeCode::KBand40W, 3, 4, true, true},
         {"CT?",  "U?",    "S?",  "VR?", "G?",  "T1?", "T2?", "VT?", "A?",    "V5?",   "V11?",
          "V14?", "V-10?", "CV?", "CH?", "CP?", "CA?", "CX?", "CS?", "RT01?", "RT02?", "RT03?"},
         numbered,
         true},
        {SSPA("SSPA-X", "7734M-02 V6.10", "Vorlix-4"),
         {DeviceTypeCode::UnknownSSPA, 3, 4, false, false},
         {"CT?",  "U?",  "S?",  "VR?",  "G?",    "T1?",   "T2?",  "VT?",
          "VT2?", "A?",  "V5?", "V11?", "V14?",  "V-10?", "CV?",  "CH?",
          "CP?",  "CA?", "CX?", "CS?",  "RT01?", "RT02?", "RT03?"},
         numbered,
         true},
    };
    for (const Case& c : cases) {
        SimulatedLink link(c.identity);
        // A new sink, since a second file would carry on the line count and the tallies of the
        // first.
        sink = MemorySink();
        ASSERT_TRUE(Write(link, c.device)) << c.identity.TypeText;
        std::vector<std::string> expected = c.items;
        if (c.device.FirmwareClass == 1) {
            expected.erase(std::find(expected.begin(), expected.end(), "CS?") + 1, expected.end());
        }
        for (const auto& part : {c.systemTable, Points("R", 0, 25),
                                 c.pin ? Points("P", 0, 40) : std::vector<std::string>()}) {
            expected.insert(expected.end(), part.begin(), part.end());
        }
        // Comparing the whole log shows the order and also that nothing else was sent, neither a
        // retry nor a query for an item that the device lacks.
        EXPECT_EQ(link.Commands, expected) << c.identity.TypeText;
        const ReadFile read = Read(sink.Bytes);
        const bool kBand = c.device.KBand;
        for (const char* key : {"[reflected rf level] NA", "[reflected rf max] NA"}) {
            const bool na =
                std::find(read.Texts.begin(), read.Texts.end(), key) != read.Texts.end();
            // The reflected levels exist for a known band C type on platform 4 and nowhere else
            // among the cases: the 240W device must not have the NA lines, while the 40W band K
            // device on the same platform must.
            EXPECT_EQ(na, kBand || c.device.DeviceType == DeviceTypeCode::UnknownSSPA ||
                              c.device.HardwarePlatform != 4)
                << c.identity.TypeText << " " << key;
        }
    }
}

// Each exchange waits 0.05 s after the one before, and none is sent sooner.
TEST_F(WriterTest, EveryQueryIsSentAfterAPauseOfFiftyMilliseconds) {
    SimulatedLink link;
    ASSERT_TRUE(Write(link, kClass2));
    const auto& writes = link.Port.Writes();
    // 24 items, 8 system points, 26 levels and 41 pin points.
    ASSERT_EQ(writes.size(), 99u);
    for (std::size_t i = 1; i < writes.size(); ++i) {
        // The virtual clock also runs while a frame goes out, so the time for the earlier frame's
        // bytes is taken off and only the pause is left. The tolerance is half a millisecond.
        const double gap =
            link.Counter.SecondsAt(writes[i].Time - writes[i - 1].Time) -
            SSPA_Public::TransmitSeconds("9600,n,8,1", int(writes[i - 1].Bytes.size()));
        // Beyond the frame's transmit time (the 2 ms before a frame goes out are part of it).
        EXPECT_NEAR(gap, 0.05, 0.0005) << writes[i].Bytes;
    }
}

// ---- whole controller files ----

struct ControllerCase {
    const char* name;
    std::function<void(sim::DeviceModel&)> prepare;
    std::vector<std::string> items;
};

const ControllerCase kControllerCases[] = {
    {"OneToTwo",
     {},
     {"[redundancy controller] Zelm RCU-12", "[address] 0", "[operating mode] AUTOMATIC",
      "[comms mode] REM", "[active alarms] NONE", "[firmware] 7740Z-01 V2.3", "[configuration] 1:2",
      "[priority] NONE", "[sspa1 state] ONLINE", "[sspa2 state] STANDBY/ALARM",
      "[sspa3 state] ONLINE", "[path a] SSPA1", "[path b] SSPA3"}},
    // 1:1 still answers for priority and path B; latched alarms are not listed.
    {"OneToOne",
     [](sim::DeviceModel& device) {
         // Each setting is the one-letter form the file spells out: M becomes MANUAL, Z becomes
         // RLO, and A as priority becomes PATH A. The question mark stands for no SSPA, so path B
         // must read #UNKNOWN.
         sim::DeviceState& s = device.State();
         s.Configuration = '1';
         s.ControllerMode = 'M';
         s.CommsMode = 'Z';
         s.Priority = 'A';
         s.Online = {false, true, false};
         s.PathA = '2';
         s.PathB = '?';
         device.RaiseAlarm('E');
         device.RaiseAlarm('W');
         device.LatchAlarm('S');
     },
     {"[redundancy controller] Zelm RCU-12", "[address] 0", "[operating mode] MANUAL",
      "[comms mode] RLO", "[active alarms] EEPROM, WAVEGUIDE_1", "[firmware] 7740Z-01 V2.3",
      "[configuration] 1:1", "[priority] PATH A", "[sspa1 state] STANDBY/ALARM",
      "[sspa2 state] ONLINE", "[sspa3 state] STANDBY/ALARM", "[path a] SSPA2",
      "[path b] #UNKNOWN"}},
};

class WholeControllerFile : public WriterTest,
                            public ::testing::WithParamInterface<ControllerCase> {};

TEST_P(WholeControllerFile, IsWrittenByteForByteAndEveryLineChecks) {
    const ControllerCase& c = GetParam();
    SimulatedLink link(sim::DeviceIdentity::Controller());
    if (c.prepare) {
        c.prepare(link.Model);
    }
    ASSERT_TRUE(Write(link, {SSPA_Public::RedundancyController, 1, 1, false, false}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(sink.Bytes, FileOf(Join({kHeader, c.items})));
    EXPECT_TRUE(Read(sink.Bytes).Problems.empty());
    EXPECT_EQ(progress, 53);
    // Ten commands fill 13 lines: the reply to S? gives the operating mode and the comms mode, and
    // the reply to O? gives the three SSPA states.
    EXPECT_EQ(link.Commands, std::vector<std::string>({"CT?", "U?", "S?", "A?", "CV?", "CM?", "CP?",
                                                       "O?", "PA?", "PB?"}));
}

INSTANTIATE_TEST_SUITE_P(Configurations, WholeControllerFile, ::testing::ValuesIn(kControllerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the items' rules on odd replies ----

struct OddReply {
    // One reply put in place of the simulated device's own, with the lines it must lead to; the
    // rest of the file is only checked for problems.
    SnapshotDevice device;
    const char* command;
    const char* reply;
    std::vector<std::string> lines; // each must stand in the file
};

// None of these replies may end the file. An unknown letter gives #UNKNOWN, an empty status still
// leaves the comms mode at REM, and an address is the letter's code less 64: E is 69 and gives 5,
// while a question mark is 63 and gives -1. D alone as the T1 limit means DISABLED, but D5 is
// passed on as text.
TEST_F(WriterTest, EachItemReadsItsReplyByItsRule) {
    // The start of the line that the RT02? cases share; only its second entry varies. RT02=D
    // carries no temperature, so both halves become D, while RT02.25=D keeps the 25. RT02X has
    // neither separator and costs just its own entry, as #ERR.
    const std::string rfTemp = "[rf temp comp points (°C,dB)] (-20, 0.5), ";
    // Halves round in two ways. Temperatures go away from zero: 23.5 gives 24, 12.5 gives 13 and
    // -3.5 gives -4. Table numbers go to the even neighbour: a level of -12.5 gives -12 and 13.5
    // gives 14, and a pin value of 12.5 gives 12. A temperature of -0.4 gives 0 with no minus
    // sign, and -32768 is still accepted as a level.
    const OddReply cases[] = {
        {kClass2, "S?", "S=TD", {"[rf output] RF MUTE (DIRECT I/O)"}},
        {kClass2, "S?", "S=UC", {"[temp comp] OFF"}},
        {kClass2,
         "S?",
         "S=BXTZMH",
         {"[operating state] MAINTENENCE", "[temp comp] MAX", "[comms mode] RLO",
          "[rf output] RF MUTE (AMP MODULE FAIL)"}},
        {kClass2, "S?", "S=LQF", {"[temp comp] MIN", "[sspa beeper] OFF", "[eeprom storage] OFF"}},
        {kClass2,
         "S?",
         "S=",
         {"[operating state] #UNKNOWN", "[temp comp] #UNKNOWN", "[sspa beeper] #UNKNOWN",
          "[eeprom storage] #UNKNOWN", "[comms mode] REM", "[rf output] #UNKNOWN"}},
        {kClass2, "T1?", "T1=D", {"[rf min] DISABLED"}},
        {kClass2, "T1?", "T1=D5", {"[rf min] D5 dBm"}},
        {kClass2, "T2?", "T2=", {"[rf max]  dBm"}},
        {kClass2, "TX?", "TX=0", {"[transceiver] GENERIC"}},
        {kClass2, "TX?", "TX=01", {"[transceiver] #UNKNOWN"}},
        {kClass2, "VT?", "VT=23.5", {"[temp amp1] 24°C"}},
        {kClass2, "VT?", "VT=-3.5", {"[temp amp1] -4°C"}},
        {kClass2, "VT?", "VT=-0.4", {"[temp amp1] 0°C"}},
        {kClass2, "VT?", "VT= 12.5 ", {"[temp amp1] 13°C"}},
        {kClass2, "VT?", "VT=hot", {"[temp amp1] hot°C"}},
        {kClass2, "U?", "U=E", {"[address] 5"}},
        {kClass2, "U?", "U=?", {"[address] -1"}},
        {kClass2, "CT?", "CT=Typ\xE9", {"[sspa] Typé"}},
        {kClass2, "A?", "A=Vw", {"[active alarms] #UNKNOWN", "[latched alarms] #UNKNOWN"}},
        {kClass2,
         "R07?",
         "R07=P-12.5V1.234",
         {"[rf level table (dBm,V)] (24, 0.8), (25, 0.95), (26, 1.1), (-12, 1.234)"}},
        {kClass2,
         "R07?",
         "R07=P13.5V2",
         {"[rf level table (dBm,V)] (24, 0.8), (25, 0.95), (26, 1.1), (14, 2)"}},
        {kClass2,
         "R07?",
         "R07=12V3",
         {"[rf level table (dBm,V)] (24, 0.8), (25, 0.95), (26, 1.1), (12, 3)"}},
        {kClass2,
         "R07?",
         "R07=PxV4",
         {"[rf level table (dBm,V)] (24, 0.8), (25, 0.95), (26, 1.1), (0, 4)"}},
        {kClass2,
         "R07?",
         "R07=P9VD",
         {"[rf level table (dBm,V)] (24, 0.8), (25, 0.95), (26, 1.1), (D, D)"}},
        {kClass2,
         "R07?",
         "R07=P-32768V1",
         {"[rf level table (dBm,V)] (24, 0.8), (25, 0.95), (26, 1.1), (-32768, 1)"}},
        {kClass2, "RT02?", "RT02=D", {rfTemp + "(D, D), (70, -0.8)"}},
        {kClass2, "RT02?", "RT02.25=D", {rfTemp + "(25, D), (70, -0.8)"}},
        {kClass2, "RT02?", "RT02.25=-1.5", {rfTemp + "(25, -1.5), (70, -0.8)"}},
        {kClass2, "RT02?", "RT02X", {rfTemp + "(#ERR, #ERR), (70, -0.8)"}},
        {kClass2,
         "H02?",
         "H02.-20=D5",
         {"[sys temp comp points (°C,dB)] (-40, 1.2), (-20, D), (0, 0.4)"}},
        {kClass2,
         "P05?",
         "P05=D",
         {"[pin diode table (dB,DAC)] (4, 231), (5, D), (6, 219), (7, 213)"}},
        {kClass2,
         "P05?",
         "P05=12.5",
         {"[pin diode table (dB,DAC)] (4, 231), (5, 12), (6, 219), (7, 213)"}},
        {kClass2,
         "P05?",
         "P05= 7 ",
         {"[pin diode table (dB,DAC)] (4, 231), (5, 7), (6, 219), (7, 213)"}},
        {kClass1,
         "H-025?",
         "H-025=D",
         {"[sys temp comp points (°C,dB)] (-050, 1.2), (-025, D), (+000, 0.4)"}},
        {kClass1,
         "H-025?",
         "H-025X0.8",
         {"[sys temp comp points (°C,dB)] (-050, 1.2), (#ERR, #ERR), (+000, 0.4)"}},
        {kClass1,
         "H-025?",
         "H-025=-0.75",
         {"[sys temp comp points (°C,dB)] (-050, 1.2), (-025, -0.75), (+000, 0.4)"}},
    };
    for (const OddReply& c : cases) {
        SimulatedLink link(IdentityOf(c.device));
        link.Model.OverrideReply(c.command, c.reply);
        sink = MemorySink();
        ASSERT_TRUE(Write(link, c.device)) << c.reply;
        const ReadFile read = Read(sink.Bytes);
        EXPECT_TRUE(read.Problems.empty()) << c.reply;
        for (const std::string& line : c.lines) {
            const std::string text = Bytes(line.c_str());
            EXPECT_NE(std::find(read.Texts.begin(), read.Texts.end(), text), read.Texts.end())
                << c.command << " " << c.reply << ": no line " << line;
        }
    }
}

// Each item accepts replies up to its own longest length and no longer; a longer reply is
// never read, so the item is "#ERR".
TEST_F(WriterTest, EachItemAcceptsRepliesUpToItsLongestLength) {
    // The two platforms are needed together: platform 2 asks for TX? and V11LC?, platform 4 for
    // VR2? and T3?. Firmware class 3 is used for CF?, which the class 2 device on the same
    // platform is not asked.
    const SnapshotDevice platform2 = {DeviceTypeCode::CBand240W, 3, 2, false, false};
    const SnapshotDevice platform4 = {DeviceTypeCode::CBand240W, 3, 4, false, false};
    struct Case {
        SnapshotDevice device;
        const char* command;
        const char* start; // the reply, made up to the length with the filler
        char filler;
        // Counts the whole reply with its key: a CT? reply of 20 is CT= and 17 characters.
        std::size_t longest;
    };
    // The start and the filler keep each reply in a form its item can read, so only the length can
    // make it fail.
    const Case cases[] = {
        {platform2, "CT?", "CT=", 'X', 20},      {platform2, "U?", "U=@", 'X', 20},
        {platform2, "TX?", "TX=", '1', 20},      {platform2, "S?", "S=O", 'O', 20},
        {platform2, "VR?", "VR=", '1', 15},      {platform4, "VR2?", "VR2=", '1', 15},
        {platform2, "G?", "G=", '1', 20},        {platform2, "T1?", "T1=", '1', 15},
        {platform2, "T2?", "T2=", '1', 15},      {platform4, "T3?", "T3=", '1', 15},
        {platform2, "VT?", "VT=", '1', 15},      {platform2, "VT2?", "VT2=", '1', 15},
        {platform2, "A?", "A=", 'x', 35},        {platform2, "V5?", "V5=", '1', 15},
        {platform2, "V11?", "V11=", '1', 15},    {platform2, "V11LC?", "V11LC=", '1', 15},
        {platform2, "V14?", "V14=", '1', 15},    {platform2, "V-10?", "V-10=", '1', 15},
        {platform2, "CV?", "CV=", 'X', 20},      {platform2, "CH?", "CH=", 'X', 15},
        {platform2, "CP?", "CP=", 'X', 20},      {platform2, "CA?", "CA=", 'X', 15},
        {platform2, "CX?", "CX=", 'X', 15},      {platform2, "CS?", "CS=", 'X', 15},
        {platform2, "CF?", "CF=", 'X', 20},      {platform2, "RT01?", "RT01.1=", '1', 20},
        {platform2, "H01?", "H01.1=", '1', 20},  {kClass1, "H-050?", "H-050=", '1', 15},
        {platform2, "R00?", "R00=P1V", '1', 20}, {platform2, "P00?", "P00=", '0', 20},
    };
    for (const Case& c : cases) {
        // One at the limit, one past it. The longer one also proves that the item was asked, for a
        // command never sent could not give #ERR.
        for (const std::size_t length : {c.longest, c.longest + 1}) {
            SimulatedLink link(IdentityOf(c.device));
            std::string reply = c.start;
            reply.resize(length, c.filler);
            // Leading zeros and a final 1 make the value 1 at either length; a run of ones would
            // be out of range, and that ends the file instead of failing the item.
            if (c.filler == '0') {
                reply.back() = '1';
            }
            link.Model.OverrideReply(c.command, reply);
            sink = MemorySink();
            ASSERT_TRUE(Write(link, c.device)) << c.command;
            // Every other reply is the simulated device's own, so an #ERR anywhere in the file
            // belongs to this item.
            const bool failed = sink.Bytes.find("#ERR") != std::string::npos;
            EXPECT_EQ(failed, length > c.longest) << c.command << " " << length;
        }
    }

    const SnapshotDevice controller = {SSPA_Public::RedundancyController, 1, 1, false, false};
    for (const char* command : {"CT?", "U?", "S?", "A?", "CV?", "CM?", "CP?", "O?", "PA?", "PB?"}) {
        const std::size_t longest = std::string(command) == "A?" ? 35 : 20;
        for (const std::size_t length : {longest, longest + 1}) {
            SimulatedLink link(sim::DeviceIdentity::Controller());
            // The command without its question mark, then =@, as in U=@ for address 0; without a
            // character after the sign the address reply would end the file.
            std::string reply = std::string(command, std::strlen(command) - 1) + "=@";
            reply.resize(length, '1');
            link.Model.OverrideReply(command, reply);
            sink = MemorySink();
            ASSERT_TRUE(Write(link, controller)) << command;
            const bool failed = sink.Bytes.find("#ERR") != std::string::npos;
            EXPECT_EQ(failed, length > longest) << command << " " << length;
        }
    }
}

// A device's bytes can never split or shorten a line: control bytes are written as "?".
TEST_F(WriterTest, ControlBytesInARepliesAreWrittenAsQuestionMarks) {
    SimulatedLink link;
    // The explicit length of 13 carries the zero byte, at which a plain C string would stop. The
    // literal is split so that the hexadecimal escapes do not swallow the digits after them.
    link.Model.OverrideReply("CT?", std::string("CT=1\r\n2\x01\x7f\x1f"
                                                "3\x00"
                                                "4",
                                                13));
    ASSERT_TRUE(Write(link, kClass2));
    const ReadFile read = Read(sink.Bytes);
    EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();
    ASSERT_GT(read.Texts.size(), 3u);
    // The header takes indexes 0 to 2, so the SSPA's type is at 3.
    EXPECT_EQ(read.Texts[3], "[sspa] 1??2???3?4");
    EXPECT_EQ(read.Texts.size(), 56u); // no line split
}

// A line is cut at 79 characters even where that cuts an entry.
TEST_F(WriterTest, ALongLineIsCutAtItsSeventyNinthCharacter) {
    SimulatedLink link;
    for (const char* point : {"R00?", "R01?", "R02?", "R03?"}) {
        // Exactly 20 characters, the longest reply accepted for a point.
        link.Model.OverrideReply(point, std::string(point, 3) + "=P1V1234567890123");
    }
    ASSERT_TRUE(Write(link, kClass2));
    const ReadFile read = Read(sink.Bytes);
    const auto line = std::find_if(read.Texts.begin(), read.Texts.end(), [](const auto& text) {
        return text.rfind("[rf level table", 0) == 0;
    });
    ASSERT_NE(line, read.Texts.end());
    // The key takes 25 characters and each full entry with its comma and blank 20, so 14 are left
    // for the third and the fourth is lost.
    EXPECT_EQ(*line,
              "[rf level table (dBm,V)] (1, 1234567890123), (1, 1234567890123), (1, 1234567890");
}

// ---- a device that stops answering ----

TEST_F(WriterTest, ADeviceThatStopsAnsweringGivesErrLinesAndNoMarker) {
    SimulatedLink link;
    bool gone = false;
    // The assignment makes the silence last: the first V5? sets gone, and from then on the
    // function is true for every command, the retries of V5? among them.
    link.Silent = [&gone](const std::string& command) { return gone = gone || command == "V5?"; };
    // Silence is not an error to the writer: it returns true, shows no message and writes no
    // marker, and each item that got no reply becomes #ERR.
    ASSERT_TRUE(Write(link, kClass2));
    EXPECT_TRUE(messages.empty());
    // Four of these pairs after the 25 characters of the level key come to just 79; after the 27
    // of the pin key they come to 81, and FileOf cuts the last two.
    const std::string errors4 = "(#ERR, #ERR), (#ERR, #ERR), (#ERR, #ERR), (#ERR, #ERR)";
    const std::string errors3 = "(#ERR, #ERR), (#ERR, #ERR), (#ERR, #ERR)";
    const std::string errors2 = "(#ERR, #ERR), (#ERR, #ERR)";
    // The items up to the alarm list were answered before V5? and keep their values. The fan
    // control is still NA, as it is not asked of this device at all.
    std::vector<std::string> expected =
        Join({kHeader, Bytes({"[sspa] 120W C-BAND", "[address] 0", "[transceiver] MARVANE"}),
              kOnlineStatus, kOneModuleReadings,
              Bytes({"[5v rail] #ERR", "[11v rail] #ERR", "[11v lc rail] #ERR", "[14v rail] #ERR",
                     "[-10v rail] #ERR", "[firmware] #ERR", "[hw platform] #ERR",
                     "[pin diodes] #ERR", "[alarm style] #ERR", "[aux alarm sense] #ERR",
                     "[amp shutdown] #ERR", "[thermal fan control] NA"})});
    expected.push_back(Bytes("[rf temp comp points (°C,dB)] ") + errors3);
    for (const std::string& entries : {errors3, errors3, errors2}) {
        expected.push_back(Bytes("[sys temp comp points (°C,dB)] ") + entries);
    }
    for (int i = 0; i < 6; ++i) {
        expected.push_back("[rf level table (dBm,V)] " + errors4);
    }
    expected.push_back("[rf level table (dBm,V)] " + errors2);
    for (int i = 0; i < 10; ++i) {
        expected.push_back("[pin diode table (dB,DAC)] " + errors4);
    }
    expected.push_back("[pin diode table (dB,DAC)] (#ERR, #ERR)");
    EXPECT_EQ(sink.Bytes, FileOf(expected));
    const ReadFile read = Read(sink.Bytes);
    EXPECT_FALSE(read.EndMarker);
    EXPECT_EQ(read.Texts[read.Texts.size() - 2],
              "[pin diode table (dB,DAC)] (#ERR, #ERR), (#ERR, #ERR), (#ERR, #ERR), (#ERR, #ER");
    // Ten items before the silence, then three attempts for each of 11 items and 78 points.
    EXPECT_EQ(link.Commands.size(), 10u + 3 * (11 + 78));
    // The progress ends at the same sum as for a device that answers.
    EXPECT_EQ(progress, 104);
}

TEST_F(WriterTest, AControllerThatAnswersNothingGivesThirteenErrLines) {
    SimulatedLink link(sim::DeviceIdentity::Controller());
    link.Silent = [](const std::string&) { return true; };
    ASSERT_TRUE(Write(link, {SSPA_Public::RedundancyController, 1, 1, false, false}));
    // S? stands for two lines and O? for three, so ten unanswered items give 13 lines.
    EXPECT_EQ(sink.Bytes,
              FileOf(Join({kHeader,
                           {"[redundancy controller] #ERR", "[address] #ERR",
                            "[operating mode] #ERR", "[comms mode] #ERR", "[active alarms] #ERR",
                            "[firmware] #ERR", "[configuration] #ERR", "[priority] #ERR",
                            "[sspa1 state] #ERR", "[sspa2 state] #ERR", "[sspa3 state] #ERR",
                            "[path a] #ERR", "[path b] #ERR"}})));
    EXPECT_EQ(link.Commands.size(), 30u);
    // Read while the link is still alive: its destructor resets the shared state.
    EXPECT_TRUE(SSPA_Public::LinkFailed);
}

// ---- the error path ----

struct Malformed {
    // A reply that arrives but cannot be read as a value, unlike a missing or overlong one: it
    // ends the file instead of giving #ERR.
    SnapshotDevice device;
    const char* command;
    std::string reply;
    const char* lastLine; // the last line written before the end marker
    const char* message;
};

TEST_F(WriterTest, AMalformedReplyEndsTheFileWithTheMarker) {
    const SnapshotDevice controller = {SSPA_Public::RedundancyController, 1, 1, false, false};
    // R05 belongs to the second line of the table, R04 to R07. That line is never written, as one
    // of its entries is broken, so the first line is the last in the file.
    const char* const rfLevelFirst =
        "[rf level table (dBm,V)] (20, 0.2), (21, 0.35), (22, 0.5), (23, 0.65)";
    // P10 belongs to the third line, P08 to P11, so the second stays the last.
    const char* const pinSecond =
        "[pin diode table (dB,DAC)] (4, 231), (5, 225), (6, 219), (7, 213)";
    const char* const sspa = "Error with Save Snapshot";
    // Numbers must fit 16 bits with a sign: 40000 does not, nor does 32767.5, which rounds to
    // 32768. R05=V1.1P20 has both letters but in the wrong order, and RT01.25 and H03.40 have a
    // temperature but no equals sign.
    const Malformed cases[] = {
        {kClass2, "U?", "U=", "[sspa] 120W C-BAND", sspa},
        {kClass2, "RT01?", "RT01.25", "[thermal fan control] NA", sspa},
        {kClass2, "H03?", "H03.40",
         "[rf temp comp points (°C,dB)] (-20, 0.5), (25, 0.0), (70, -0.8)", sspa},
        {kClass2, "R05?", "R05=P20", rfLevelFirst, sspa},
        {kClass2, "R05?", "R05=V1.1P20", rfLevelFirst, sspa},
        {kClass2, "R05?", "R05=P40000V1", rfLevelFirst, sspa},
        {kClass2, "R05?", "R05=P32767.5V1", rfLevelFirst, sspa},
        {kClass2, "P10?", "P10=abc", pinSecond, sspa},
        {kClass2, "P10?", "P10=40000", pinSecond, sspa},
        {kClass2, "P10?", "P10=", pinSecond, sspa},
        {kClass1, "U?", "U=", "[sspa] 60W C-BAND", sspa},
        {controller, "U?", "U=", "[redundancy controller] Zelm RCU-12",
         "Error with Save Zelm Snapshot"},
    };
    for (const Malformed& c : cases) {
        SimulatedLink link(IdentityOf(c.device));
        link.Model.OverrideReply(c.command, c.reply);
        sink = MemorySink();
        messages.clear();
        EXPECT_FALSE(Write(link, c.device)) << c.reply;
        EXPECT_EQ(messages, std::vector<std::string>({c.message})) << c.reply;
        const ReadFile read = Read(sink.Bytes);
        EXPECT_TRUE(read.Problems.empty()) << c.reply;
        EXPECT_TRUE(read.EndMarker) << c.reply;
        ASSERT_FALSE(read.Texts.empty());
        EXPECT_EQ(read.Texts.back(), Bytes(c.lastLine)) << c.reply;
        EXPECT_EQ(sink.Closes, 1);
        // Nothing is asked after the reply that broke the file.
        EXPECT_EQ(link.Commands.back(), c.command) << c.reply;
    }
}

TEST_F(WriterTest, AFailedWriteIsReportedAndEndsTheFile) {
    struct Case {
        const char* what;
        std::function<void(MemorySink&)> fault;
        int linesKept;
        bool marker;
        std::size_t commands;
    };
    const Case cases[] = {
        {"open", [](MemorySink& s) { s.OpenFails = true; }, 0, false, 0},
        // The tenth line comes from the status reply, the fourth exchange.
        {"line 10", [](MemorySink& s) { s.FailAtLine = 10; }, 9, true, 4},
        {"close", [](MemorySink& s) { s.CloseFails = true; }, 56, false, 99},
    };
    for (const Case& c : cases) {
        SimulatedLink link;
        sink = MemorySink();
        c.fault(sink);
        messages.clear();
        EXPECT_FALSE(Write(link, kClass2)) << c.what;
        EXPECT_EQ(messages, std::vector<std::string>({"Error with Save Snapshot"})) << c.what;
        const ReadFile read = Read(sink.Bytes);
        EXPECT_EQ(read.Texts.size(), std::size_t(c.linesKept)) << c.what;
        EXPECT_EQ(read.EndMarker, c.marker) << c.what;
        EXPECT_TRUE(read.Problems.empty()) << c.what;
        EXPECT_EQ(link.Commands.size(), c.commands) << c.what;
    }
}

// The disk itself: a full one, a folder that is not there, and targets that are not files (a
// device, a pipe that nothing reads): the message at once, and nothing written.
TEST_F(WriterTest, AFullDiskOrAMissingFolderIsReportedNeverSaved) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = PipeIn(folder, "pipe");
    ASSERT_FALSE(pipe.isEmpty());
    const QString full = folder.filePath("full");
    struct Case {
        QString path;
        rlim_t room; // RLIM_INFINITY: no limit
    };
    // /dev/full and the pipe are refused for their kind and the folder does not exist, so these
    // three fail at Open; the last file opens and fails at its first line.
    const Case cases[] = {
        {"/dev/full", RLIM_INFINITY},
        {"/nonexistent-folder/snapshot", RLIM_INFINITY},
        {pipe, RLIM_INFINITY},
        {full, 0},
    };
    for (const Case& c : cases) {
        SimulatedLink link;
        // The real sink, so the job is built here and not by Write, which uses the memory sink.
        snapshot::FileSink file(c.path);
        snapshot::SnapshotJob job;
        job.Sink = &file;
        job.Device = kClass2;
        job.Description = "Daily check";
        messages.clear();
        std::optional<FileSizeLimit> disk;
        if (c.room != RLIM_INFINITY) {
            disk.emplace(c.room);
            ASSERT_TRUE(disk->Set());
        }
        EXPECT_FALSE(snapshot::WriteSSPASnapshot(job)) << c.path.toStdString();
        // The limit holds for the whole process, so it is lifted as soon as the writer is done.
        disk.reset();
        EXPECT_EQ(messages, std::vector<std::string>({"Error with Save Snapshot"}));
    }
    EXPECT_FALSE(QFile::exists("/nonexistent-folder/snapshot"));
    // The file was made, but not one byte of its first line stays.
    EXPECT_EQ(FileBytes(full), "");
}

// The disk fills in the middle of the tenth line, which comes from the status reply, the fourth
// exchange: the file ends with its nine whole lines and, where the disk still has room, the end
// marker.
TEST_F(WriterTest, ADiskThatFillsEndsTheFileAtItsLastWholeLine) {
    struct Case {
        rlim_t room;
        bool marker;
    };
    // Nine lines take 738 bytes. With 50 more the tenth line would get partly in, and without that
    // part there is room for the 32 bytes of the marker; with 20 more there is not.
    for (const Case c : {Case{9 * 82 + 50, true}, Case{9 * 82 + 20, false}}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("snapshot.txt");
        SimulatedLink link;
        snapshot::FileSink file(path);
        snapshot::SnapshotJob job;
        job.Sink = &file;
        job.Device = kClass2;
        job.Description = "Daily check";
        messages.clear();
        {
            const FileSizeLimit disk(c.room);
            ASSERT_TRUE(disk.Set());
            EXPECT_FALSE(snapshot::WriteSSPASnapshot(job)) << c.room;
        }
        EXPECT_EQ(messages, std::vector<std::string>({"Error with Save Snapshot"}));
        const ReadFile read = Read(FileBytes(path));
        EXPECT_TRUE(read.Problems.empty()) << c.room;
        EXPECT_EQ(read.Texts.size(), 9u) << c.room;
        EXPECT_EQ(read.EndMarker, c.marker) << c.room;
        // The writer stops at the failed line and asks nothing more, although the status reply
        // held two further lines.
        EXPECT_EQ(link.Commands.size(), 4u) << c.room;
    }
}

} // namespace

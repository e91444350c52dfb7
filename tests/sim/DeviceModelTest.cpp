/*
 * Sends command strings to DeviceModel::Handle and compares the replies, for an SSPA, an SSPA with
 * firmware below 6.0 and a controller; the DeviceIdentity given at construction decides which
 * commands are answered. A device keeps its state between calls, so the scripts rely on their
 * order, while the table-driven tests mostly build a fresh device per case. Other tests call the
 * model directly to raise alarms, set status letters, refuse settings, override replies or drift
 * the readings, and then read the outcome through queries or State(). The last ones cover the
 * number formatting and parsing helpers.
 */
#include "sim/DeviceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sim {
namespace {

// One command and the reply the device gives to it; nullptr: no reply at all.
struct Step {
    const char* command;
    const char* reply;
};

// Runs the steps in order on one device, so a write is followed by what it left behind.
void RunScript(DeviceModel& device, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        const std::optional<std::string> reply = device.Handle(step.command);
        // Silence and an empty reply are different results here, so a null expectation demands
        // that the optional is empty.
        if (step.reply == nullptr) {
            EXPECT_FALSE(reply.has_value()) << step.command << " got " << reply.value_or("");
        } else {
            // The placeholder makes a missing reply fail visibly, even where the expected text is
            // empty.
            EXPECT_EQ(reply.value_or("<no reply>"), step.reply) << step.command;
        }
    }
}

// Changes the firmware label alone and leaves the rest of the default SSPA identity. The version
// in the label selects how the system table is addressed.
DeviceIdentity WithFirmware(const char* label) {
    DeviceIdentity identity;
    identity.FirmwareLabel = label;
    return identity;
}

TEST(DeviceModelTest, SSPAAnswersEveryQueryAndNothingElse) {
    DeviceModel device;
    // Starts from an untouched device, so these are the default values. Each numbered table is
    // probed at its ends and one past them: RT01 to RT03, H01 to H08, R00 to R25 and P00 to P40
    // answer, while RT04, H09, R26 and P41 get silence. RT and H replies carry the stored
    // temperature in the name, as in "RT01.-20=0.5". Silence is also the answer to a write to the
    // read-only CT.
    RunScript(device, {
                          {"CT?", "CT=120W C-BAND"},
                          {"CV?", "CV=7734M-02 V6.0"},
                          {"CH?", "CH=Tesk-2"},
                          {"CP?", "CP=TRV-PD17"},
                          {"U?", "U=@"},
                          {"TX?", "TX=1"},
                          {"CS?", "CS=ON"},
                          {"CA?", "CA=LATCHED"},
                          {"CX?", "CX=HIGH"},
                          {"CF?", "CF=ON"},
                          {"S?", "S=OTCAR"},
                          {"A?", "A="},
                          {"G?", "G=-2.5"},
                          {"VR?", "VR=35.2"},
                          {"VR2?", "VR2=12.4"},
                          {"VT?", "VT=45"},
                          {"VT2?", "VT2=47"},
                          {"V5?", "V5=5.02"},
                          {"V11?", "V11=11.05"},
                          {"V11LC?", "V11LC=11.02"},
                          {"V-10?", "V-10=-10.03"},
                          {"V14?", "V14=14.08"},
                          {"T1?", "T1=20.0"},
                          {"T2?", "T2=48.0"},
                          {"T3?", "T3=20.0"},
                          {"RT01?", "RT01.-20=0.5"},
                          {"RT03?", "RT03.70=-0.8"},
                          {"RT00?", nullptr},
                          {"RT04?", nullptr},
                          {"H01?", "H01.-40=1.2"},
                          {"H08?", "H08.100=D"},
                          {"H09?", nullptr},
                          {"H-050?", nullptr}, // the temperature form belongs to firmware below 6.0
                          {"R00?", "R00=P20V0.2"},
                          {"R07?", "R07=P27V1.25"},
                          {"R25?", "R25=D"},
                          {"R26?", nullptr},
                          {"P00?", "P00=255"},
                          {"P40?", "P40=15"},
                          {"P41?", nullptr},
                          // The controller's commands.
                          {"CM?", nullptr},
                          {"O?", nullptr},
                          {"PA?", nullptr},
                          {"PB?", nullptr},
                          {"CM=1", nullptr},
                          {"PA=1", nullptr},
                          // Unknown or malformed.
                          {"XYZ?", nullptr},
                          {"CT", nullptr},
                          {"CT?x", nullptr},
                          {"CT=NEW", nullptr},
                          {"?", nullptr},
                          {"", nullptr},
                      });
}

TEST(DeviceModelTest, SSPAWritesEchoWhatTheDeviceKept) {
    DeviceModel device;
    // A write that is understood but not acceptable is answered with the current value, while an
    // index outside its table gets no reply. A status letter replaces the one in its own group, so
    // S=X turns STCAR into SXCAR. Numbers are clamped: G to -20..0, P to 0..255, and a table
    // temperature of 500 becomes 199. G=-1.25 is an exact tie and rounds to the even digit, -1.2,
    // whereas -1.35 is stored slightly beyond the tie and gives -1.4. R03 keeps its P23 part even
    // after being set to D.
    RunScript(device, {
                          {"S=S", "S=STCAR"},
                          {"S=X", "S=SXCAR"},
                          {"S=M", "S=MXCAR"},
                          {"S=L", "S=MXLAR"},
                          {"S=Q", "S=MXLQR"},
                          {"S=Z", "S=MXLQR"}, // remote lockout is the front panel's
                          {"S=D", "S=MXLQR"}, // a mute cause is not set from the line
                          {"S=OT", "S=MXLQR"},
                          {"S=", "S=MXLQR"},
                          {"S=O", "S=OXLQR"},
                          {"S=T", "S=OTLQR"},
                          {"S=C", "S=OTCQR"},
                          {"S=A", "S=OTCAR"},
                          {"LLO", "S=YOTCAR"},
                          {"REM", "S=OTCAR"},
                          {"G=-12.5", "G=-12.5"},
                          {"G= 0", "G=0.0"},
                          {"G= 5", "G=0.0"},
                          {"G=-25", "G=-20.0"},
                          {"G=-1.25", "G=-1.2"},
                          {"G=-1.35", "G=-1.4"},
                          {"G=abc", "G=-1.4"},
                          {"T1= 12.5", "T1=12.5"},
                          {"T1=D", "T1=D"},
                          {"T1?", "T1=D"},
                          {"T3= .5", "T3=0.5"},
                          {"T2=x", "T2=48.0"},
                          {"T2= 12.35", "T2=12.35"},
                          {"CS=D", "CS=OFF"},
                          {"CS=X", "CS=OFF"},
                          {"CS=E", "CS=ON"},
                          {"CF=D", "CF=OFF"},
                          {"CX=L", "CX=LOW"},
                          {"CA=F", "CA=FLEETING"},
                          {"CA=L", "CA=LATCHED"},
                          {"TX=0", "TX=0"},
                          {"TX=2", "TX=0"},
                          {"RT02.30=-1.5", "RT02.30=-1.5"},
                          {"RT02.30=D", "RT02.30=D"},
                          {"RT02=D", "RT02=D"},
                          {"RT02?", "RT02=D"},
                          {"RT02=1.5", "RT02=D"}, // a value needs its temperature
                          {"RT02.x=1.5", "RT02=D"},
                          {"RT02.25=abc", "RT02=D"},
                          {"RT04.25=1", nullptr},
                          {"H03.-10= 1.25", "H03.-10=1.25"},
                          {"H03.500=1", "H03.199=1.0"},
                          {"R03=D", "R03=D"},
                          {"R03= 2.5", "R03=P23V2.5"},
                          {"R03=x", "R03=P23V2.5"},
                          {"R26=D", nullptr},
                          {"P05=007", "P05=7"},
                          {"P05=300", "P05=255"},
                          {"P05=-4", "P05=0"},
                          {"P05=D", "P05=D"},
                          {"P05=x", "P05=D"},
                          {"P41=1", nullptr},
                      });
}

TEST(DeviceModelTest, FirmwareBelowSixAddressesItsSystemTableByTemperature) {
    DeviceModel device(WithFirmware("7734M-02 V5.12"));
    // The key is a sign and three digits in steps of 25, from -050 to +125. Zero exists only as
    // +000, so H-000 and H000 get no reply, as do H+010, which is off the grid, and the H01 form
    // used by the default firmware.
    RunScript(device, {
                          {"H-050?", "H-050=1.2"},
                          {"H-025?", "H-025=0.8"},
                          {"H+000?", "H+000=0.4"},
                          {"H+125?", "H+125=D"},
                          {"H01?", nullptr},
                          {"H-000?", nullptr},
                          {"H+010?", nullptr},
                          {"H000?", nullptr},
                          {"H+150?", nullptr},
                          {"H-075?", nullptr},
                          {"H+000= .8", "H+000=0.8"},
                          {"H+000=D", "H+000=D"},
                          {"H+000=x", "H+000=D"},
                          {"H01.25=1", nullptr},
                      });
}

TEST(DeviceModelTest, ControllerAnswersItsOwnCommands) {
    DeviceModel device(DeviceIdentity::Controller());
    // In manual mode an SSPA can serve one path at a time, so the order of the writes matters.
    // With paths on 1 and 3, PA=2 is taken and O? reads 23; PB=2 is then refused until PA=1 frees
    // number 2, after which PB=2 gives 12. O? is path A's digit followed by path B's. In the 1:1
    // configuration, CM=1, a path B write keeps the old value.
    RunScript(device, {
                          {"CT?", "CT=Zelm RCU-12"},
                          {"CV?", "CV=7740Z-01 V2.3"},
                          {"U?", "U=@"},
                          {"S?", "S=A"},
                          {"A?", "A="},
                          {"CM?", "CM=2"},
                          {"CP?", "CP=N"},
                          {"O?", "O=13"},
                          {"PA?", "PA=1"},
                          {"PB?", "PB=3"},
                          {"G?", "G=0.0"},
                          {"CH?", nullptr},
                          {"VR?", nullptr},
                          {"T1?", nullptr},
                          {"R00?", nullptr},
                          {"CS?", nullptr},
                          {"G=-1", nullptr},
                          {"CS=D", nullptr},
                          {"PA=2", "PA=1"}, // automatic mode: no manual selection
                          {"S=M", "S=M"},
                          {"S=O", "S=M"},
                          {"LLO", "S=MY"},
                          {"REM", "S=M"},
                          {"PA=2", "PA=2"},
                          {"O?", "O=23"},
                          {"PB=2", "PB=3"}, // SSPA 2 already serves path A
                          {"PA=3", "PA=2"},
                          {"PA=1", "PA=1"},
                          {"PB=2", "PB=2"},
                          {"O?", "O=12"},
                          {"CM=1", "CM=1"},
                          {"PB=3", "PB=2"}, // no path B in 1:1
                          {"CM=3", "CM=1"},
                          {"CP=A", "CP=A"},
                          {"CP=X", "CP=A"},
                          {"CM=2", "CM=2"},
                          {"S=A", "S=A"},
                      });
}

TEST(DeviceModelTest, AlarmsLatchUnderTheLatchingStyleAndZAClearsThem) {
    DeviceModel device;
    auto alarms = [&] { return device.Handle("A?").value_or("<no reply>"); };
    EXPECT_TRUE(device.RaiseAlarm('P'));
    // A lower-case letter raises the same alarm as its capital; the reply shows active alarms in
    // capitals and latched ones in lower case.
    EXPECT_TRUE(device.RaiseAlarm('t'));
    EXPECT_EQ(alarms(), "A=PT");
    device.ClearAlarm('P');
    EXPECT_EQ(alarms(), "A=pT");
    // ZA drops the latched p but cannot drop T, whose alarm is still active.
    EXPECT_EQ(device.Handle("ZA").value_or(""), "A=T"); // the active one stays
    device.ClearAlarm('T');
    EXPECT_EQ(alarms(), "A=t");
    // Raising a latched alarm turns its letter back into a capital instead of listing it twice.
    device.RaiseAlarm('T');
    EXPECT_EQ(alarms(), "A=T");
    device.ClearAlarm('T');
    device.ClearAlarm('X'); // never raised: nothing to latch
    EXPECT_EQ(alarms(), "A=t");

    // Under the fleeting style a cleared alarm vanishes at once, so E leaves no trace. The t
    // latched earlier stays, and LatchAlarm still records a letter directly.
    device.Handle("CA=F");
    device.RaiseAlarm('E');
    device.ClearAlarm('E');
    EXPECT_EQ(alarms(), "A=t");
    device.LatchAlarm('Z');
    EXPECT_EQ(alarms(), "A=tz");
    device.ClearAllAlarms();
    EXPECT_EQ(alarms(), "A=");
    EXPECT_FALSE(device.RaiseAlarm('1'));
    // '[' is the character right after 'Z', so this tests the upper edge of the accepted letters.
    EXPECT_FALSE(device.ClearAlarm('['));

    DeviceModel controller(DeviceIdentity::Controller());
    // Raised out of order on purpose: the reply lists the letters alphabetically.
    for (char letter : {'X', 'E', 'W', 'S'}) {
        controller.RaiseAlarm(letter);
    }
    EXPECT_EQ(controller.Handle("A?").value_or(""), "A=ESWX");
    controller.ClearAlarm('E');
    EXPECT_EQ(controller.Handle("ZA").value_or(""), "A=eSWX"); // automatic mode keeps them
    controller.SetStatusLetter('M');
    // The same ZA that was ignored in automatic mode removes the latched e once the mode is M.
    EXPECT_EQ(controller.Handle("ZA").value_or(""), "A=SWX");
}

TEST(DeviceModelTest, RemoteLockoutIgnoresEverySettingAndEchoesTheCurrentValue) {
    struct Write {
        const char* command;
        const char* query;
    };
    const std::vector<Write> sspaWrites = {
        {"S=S", "S?"},        {"LLO", "S?"},     {"REM", "S?"},          {"G=-5", "G?"},
        {"T1=D", "T1?"},      {"CS=D", "CS?"},   {"CF=D", "CF?"},        {"CX=L", "CX?"},
        {"CA=F", "CA?"},      {"TX=0", "TX?"},   {"RT01.30=D", "RT01?"}, {"RT01=D", "RT01?"},
        {"H01.30=D", "H01?"}, {"R00=D", "R00?"}, {"P00=D", "P00?"},      {"U=E", "U?"},
        {"ZA", "A?"},
    };
    // Needs a device of its own, because the H+000 form is answered only with the older firmware
    // label.
    const std::vector<Write> classOneWrites = {{"H+000=D", "H+000?"}};
    const std::vector<Write> controllerWrites = {
        {"S=A", "S?"},   {"CM=1", "CM?"}, {"CP=A", "CP?"},
        {"PA=2", "PA?"}, {"U=E", "U?"},   {"ZA", "A?"},
    };
    struct Run {
        DeviceIdentity identity;
        // Points at one of the lists above, which outlive the loop.
        const std::vector<Write>* writes;
    };
    for (const Run& run :
         {Run{DeviceIdentity(), &sspaWrites}, Run{WithFirmware("7734M-02 V5.12"), &classOneWrites},
          Run{DeviceIdentity::Controller(), &controllerWrites}}) {
        DeviceModel device(run.identity);
        device.State().ControllerMode = 'M'; // so a path selection would be taken
        // Gives ZA something to clear; with an empty alarm list the reply would be the same
        // whether ZA was ignored or not.
        device.LatchAlarm('C');
        // The lockout is set directly on the model, since S=Z is not accepted from the line. REM
        // is among the writes, so it must not lift this lockout either.
        device.SetStatusLetter('Z');
        for (const Write& write : *run.writes) {
            const std::optional<std::string> before = device.Handle(write.query);
            // Two empty optionals compare equal, so without this check an unknown query would let
            // the comparisons below pass.
            ASSERT_TRUE(before.has_value()) << write.query;
            EXPECT_EQ(device.Handle(write.command), before) << write.command;
            // The echo alone could hide a change, so the value is read back as well.
            EXPECT_EQ(device.Handle(write.query), before) << write.command;
        }
        // U=E would have moved the device to address 5.
        EXPECT_EQ(device.Address(), 0);
    }
}

// A refused setting keeps the value the device holds and echoes it, for that item alone, until
// it is accepted again.
TEST(DeviceModelTest, ARefusedSettingEchoesWhatTheDeviceKeeps) {
    struct Case {
        DeviceIdentity identity;
        // The name before the '=', without the temperature of a table write: refusing "RT02" also
        // stops "RT02.30= 1", and the echo shows the stored temperature 25, not 30.
        const char* item;
        const char* write;
        const char* echo;
    };
    const Case cases[] = {
        {DeviceIdentity(), "S", "S=M", "S=OTCAR"},
        {DeviceIdentity(), "U", "U=G", "U=@"},
        {DeviceIdentity(), "CS", "CS=D", "CS=ON"},
        {DeviceIdentity(), "T1", "T1=D", "T1=20.0"},
        {DeviceIdentity(), "R03", "R03= 2.5", "R03=P23V0.65"},
        {DeviceIdentity(), "RT02", "RT02.30= 1", "RT02.25=0.0"},
        {DeviceIdentity(), "H03", "H03.-10=D", "H03.0=0.4"},
        {WithFirmware("7734M-02 V5.12"), "H+025", "H+025= 1", "H+025=0.0"},
        {DeviceIdentity::Controller(), "CM", "CM=1", "CM=2"},
    };
    for (const Case& c : cases) {
        DeviceModel device(c.identity);
        device.RefuseSetting(c.item);
        EXPECT_EQ(device.Handle(c.write).value_or(""), c.echo) << c.write;
        // Sent twice because a refusal lasts until it is withdrawn and is not used up by the first
        // write.
        EXPECT_EQ(device.Handle(c.write).value_or(""), c.echo) << c.write;
        device.AcceptSetting(c.item);
        // Shows that the write itself is valid and that the refusal alone held it back.
        EXPECT_NE(device.Handle(c.write).value_or(""), c.echo) << c.write;
    }
    // other items are carried out meanwhile
    DeviceModel device;
    device.RefuseSetting("CS");
    EXPECT_EQ(device.Handle("CF=D").value_or(""), "CF=OFF");
    // CF is refused as well, so that AcceptAllSettings has more than one entry to lift.
    device.RefuseSetting("CF");
    device.AcceptAllSettings();
    EXPECT_EQ(device.Handle("CS=D").value_or(""), "CS=OFF");
}

TEST(DeviceModelTest, AddressChangeMovesTheDevice) {
    DeviceModel device;
    // An address travels as one character counted from '@': 'E' is 5 and '_' is 31.
    RunScript(device, {{"U=E", "U=E"}, {"U?", "U=E"}});
    EXPECT_EQ(device.Address(), 5);
    // The backquote would be 32, one past the range. It is refused with the current address as the
    // echo, and so are an empty value and a value of two characters.
    RunScript(device, {{"U=`", "U=E"}, {"U=", "U=E"}, {"U=EE", "U=E"}, {"U=_", "U=_"}});
    EXPECT_EQ(device.Address(), 31);
}

TEST(DeviceModelTest, StatusLettersGoIntoTheirGroups) {
    struct Case {
        bool controller;
        char letter;
        bool taken;
        const char* status;
    };
    // Some letters replace another and some are added: S takes the place of O, U that of C, and F
    // that of R, while D and B are inserted before C. Y and Z go in front on the SSPA, but Z goes
    // behind the mode letter on the controller. A refused letter, including '\0', leaves the
    // status as it was.
    const Case cases[] = {
        {false, 'Y', true, "YOTCAR"},  {false, 'Z', true, "ZOTCAR"}, {false, 'S', true, "STCAR"},
        {false, 'M', true, "MTCAR"},   {false, 'X', true, "OXCAR"},  {false, 'D', true, "OTDCAR"},
        {false, 'B', true, "OTBCAR"},  {false, 'U', true, "OTUAR"},  {false, 'H', true, "OTHAR"},
        {false, 'Q', true, "OTCQR"},   {false, 'F', true, "OTCAF"},  {false, 'N', false, "OTCAR"},
        {false, '\0', false, "OTCAR"}, {true, 'M', true, "M"},       {true, 'Z', true, "AZ"},
        {true, 'O', false, "A"},       {true, 'X', false, "A"},
    };
    for (const Case& c : cases) {
        // A new device per case keeps the letters from building on each other.
        DeviceModel device(c.controller ? DeviceIdentity::Controller() : DeviceIdentity());
        EXPECT_EQ(device.SetStatusLetter(c.letter), c.taken) << c.letter;
        EXPECT_EQ(device.StatusLetters(), c.status) << c.letter;
    }
}

TEST(DeviceModelTest, OverriddenRepliesComeFirstUntilRemoved) {
    DeviceModel device(DeviceIdentity::Controller());
    device.OverrideReply("CM?", std::string("CM=7"));
    // Makes the device silent for this one command. Removing the CM? override below does not bring
    // S? back; ClearOverrides does.
    device.IgnoreCommand("S?");
    RunScript(device, {{"CM?", "CM=7"}, {"S?", nullptr}, {"CP?", "CP=N"}});
    device.RemoveOverride("CM?");
    RunScript(device, {{"CM?", "CM=2"}, {"S?", nullptr}});
    device.ClearOverrides();
    RunScript(device, {{"S?", "S=A"}});
}

TEST(DeviceModelTest, TypeTextGivesTheRailOfItsBand) {
    struct Case {
        const char* type;
        const char* rail;
    };
    // The band in the text decides and the wattage does not: 80W and 40W K-BAND both give 9.31,
    // 120W and 240W C-BAND both give 11.05.
    for (const Case& c : {Case{"120W C-BAND", "V11=11.05"}, Case{"80W K-BAND", "V11=9.31"},
                          Case{"40W K-BAND", "V11=9.31"}, Case{"240W C-BAND", "V11=11.05"}}) {
        DeviceIdentity identity;
        identity.TypeText = c.type;
        EXPECT_EQ(DeviceModel(identity).Handle("V11?").value_or(""), c.rail) << c.type;
    }
}

TEST(DeviceModelTest, NumbersOnTheWire) {
    struct Format {
        double value;
        int decimals;
        // When false, a whole number is written without its decimals, so 45 stays "45"; when true,
        // 12 becomes "12.0".
        bool forceDecimal;
        const char* text;
    };
    // -0.04 rounds to zero and must lose its minus sign. NaN is written as zero, so the text
    // always parses as a number. 45.25 is an exact tie and goes to the even digit, 45.2.
    for (const Format& f :
         {Format{-0.04, 1, true, "0.0"}, Format{12, 1, true, "12.0"}, Format{45, 1, false, "45"},
          Format{45.25, 1, false, "45.2"}, Format{2.115, 3, true, "2.115"},
          Format{-10.03, 2, true, "-10.03"}, Format{NAN, 1, true, "0.0"}}) {
        EXPECT_EQ(DecimalText(f.value, f.decimals, f.forceDecimal), f.text) << f.value;
    }
    struct Parse {
        const char* text;
        bool found;
        double value;
    };
    // Leading blanks are skipped and parsing stops at the first character that does not fit, so
    // "-12.5xyz" gives -12.5. At least one digit is needed: "7." is a number, "-" is not, and ".
    // 5" fails because a blank follows the point.
    for (const Parse& p : {Parse{" .5", true, 0.5}, Parse{"-12.5xyz", true, -12.5},
                           Parse{"+3", true, 3}, Parse{"7.", true, 7}, Parse{"abc", false, 0},
                           Parse{"", false, 0}, Parse{"-", false, 0}, Parse{". 5", false, 0}}) {
        double value = 0;
        EXPECT_EQ(LeadingNumber(p.text, value), p.found) << p.text;
        // The value is compared only when a number was found; a failed parse promises nothing
        // about it here.
        if (p.found) {
            EXPECT_DOUBLE_EQ(value, p.value) << p.text;
        }
    }
}

TEST(DeviceModelTest, DriftStaysNearTheStartAndWithinTheReplyLimits) {
    DeviceModel device;
    // A fixed seed makes each run draw the same sequence, so a failure can be repeated.
    std::mt19937 random(7);
    for (int step = 0; step < 2000; ++step) {
        device.Drift(random);
        for (const char* query : {"VR?", "VR2?", "VT?", "VT2?", "V5?", "V11?", "V-10?", "V14?"}) {
            // Counts the whole reply with its name: "V-10=-10.03" is 11 characters.
            EXPECT_LE(device.Handle(query).value_or("").size(), 15u) << query;
        }
        // Checked after each of the 2000 steps, because small changes that simply added up could
        // wander out of 34.59 to 35.81. ASSERT ends the test at the first reading outside.
        ASSERT_NEAR(device.State().RFLevel, 35.2, 0.61);
        ASSERT_NEAR(device.State().Temp1, 45, 3);
    }
    // Drift has to pick up the new centre by itself. If it still pulled towards 35.2, the level
    // would leave the band of 19.39 to 20.61.
    device.State().RFLevel = 20.0; // set by hand: drifts around the new value
    for (int step = 0; step < 200; ++step) {
        device.Drift(random);
        ASSERT_NEAR(device.State().RFLevel, 20.0, 0.61);
    }
}

} // namespace
} // namespace sim

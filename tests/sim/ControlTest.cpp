/*
 * Feeds text control lines to a Simulator through RunControlLine, then checks the returned
 * ControlResult and what the simulated device answers afterwards. The script tests go through
 * RunScript, which keeps one simulator for the whole list, so an expected reply can depend on
 * lines several steps earlier. The remaining tests look at results outside the device's replies:
 * fault counters, the summary text, the logging switch, the quit flag and the layout of the help.
 */
#include "sim/Control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

// A control line, whether it is taken, and what the device then answers to a command
// (nullptr: nothing to check; "" : no reply).
struct Step {
    const char* line;
    bool ok;
    const char* command;
    // Must be set whenever command is, because it is compared with a std::string. No reply and an
    // empty reply both pass as "".
    const char* reply;
};

void RunScript(Simulator& simulator, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        const ControlResult result = RunControlLine(simulator, step.line);
        EXPECT_EQ(result.Ok, step.ok) << step.line << ": " << result.Message;
        // Holds for refused and empty lines too, so a line that quits cannot be put in a script.
        EXPECT_FALSE(result.Quit) << step.line;
        if (step.command) {
            const std::optional<std::string> reply =
                simulator.WithDevice([&](DeviceModel& d) { return d.Handle(step.command); });
            EXPECT_EQ(reply.value_or(""), step.reply) << step.line;
        }
    }
}

TEST(ControlTest, LinesChangeTheSSPA) {
    Simulator simulator;
    // State carries over from step to step. After "alarm PT" the "clear P" line leaves a
    // lower-case p, because the default style latches, and "latch T" lowers the other letter too.
    // A refused line must change nothing: "set gain x" still reads -7.5. Address 5 is sent as 'E',
    // five characters after '@', and 32 is one past the last address. "answer *" removes the CT?
    // override, so the type text set earlier shows again.
    RunScript(simulator, {
                             {"alarm PT", true, "A?", "A=PT"},
                             {"clear P", true, "A?", "A=pT"},
                             {"latch T", true, "A?", "A=pt"},
                             {"alarms none", true, "A?", "A="},
                             {"alarm 1", false, "A?", "A="},
                             {"alarm", false, nullptr, nullptr},
                             {"status SX", true, "S?", "S=SXCAR"},
                             {"status N", false, "S?", "S=SXCAR"},
                             {"comms RLO", true, "S?", "S=ZSXCAR"},
                             {"comms REM", true, "S?", "S=SXCAR"},
                             {"comms XYZ", false, nullptr, nullptr},
                             {"cause B", true, "S?", "S=SXBCAR"},
                             {"cause none", true, "S?", "S=SXCAR"},
                             {"set gain -7.5", true, "G?", "G=-7.5"},
                             {"set gain x", false, "G?", "G=-7.5"},
                             {"set rf 12", true, "VR?", "VR=12.0"},
                             {"set v-10 -9.8", true, "V-10?", "V-10=-9.8"},
                             {"set temp2 51.5", true, "VT2?", "VT2=51.5"},
                             {"set t2 D", true, "T2?", "T2=D"},
                             {"set t2 12.5", true, "T2?", "T2=12.5"},
                             {"set type 80W K-BAND", true, "CT?", "CT=80W K-BAND"},
                             {"set platform", true, "CH?", "CH="},
                             {"set firmware 7734M-02 V5.12", true, "H-050?", "H-050=1.2"},
                             {"set style fleeting", true, "CA?", "CA=FLEETING"},
                             {"set style loose", false, "CA?", "CA=FLEETING"},
                             {"set shutdown off", true, "CS?", "CS=OFF"},
                             {"set converter 0", true, "TX?", "TX=0"},
                             {"set address 5", true, "U?", "U=E"},
                             {"set address 32", false, "U?", "U=E"},
                             {"set bogus 1", false, nullptr, nullptr},
                             {"reply CT? CT=Other", true, "CT?", "CT=Other"},
                             {"ignore VR?", true, "VR?", ""},
                             {"answer VR?", true, "VR?", "VR=12.0"},
                             {"answer *", true, "CT?", "CT=80W K-BAND"},
                             {"", true, nullptr, nullptr},
                             {"# a comment", true, nullptr, nullptr},
                             {"nonsense", false, nullptr, nullptr},
                         });
}

TEST(ControlTest, LinesChangeTheController) {
    Simulator simulator{DeviceModel(DeviceIdentity::Controller())};
    // The controller takes fewer status letters than the SSPA, so "status O" is refused here and
    // the A set just before stays. An empty online list is valid and reads "O=", and the refused
    // "set online 4" leaves it empty.
    RunScript(simulator, {
                             {"set mode M", true, "S?", "S=M"},
                             {"status A", true, "S?", "S=A"},
                             {"status O", false, "S?", "S=A"},
                             {"set online 2", true, "O?", "O=2"},
                             {"set online none", true, "O?", "O="},
                             {"set online 4", false, "O?", "O="},
                             {"set patha ?", true, "PA?", "PA=?"},
                             {"set pathb 1", false, "PB?", "PB=3"},
                             {"set config 1", true, "CM?", "CM=1"},
                             {"set priority B", true, "CP?", "CP=B"},
                             {"alarm EW", true, "A?", "A=EW"},
                         });
}

TEST(ControlTest, RefuseAndAcceptSettings) {
    Simulator simulator;
    // "refuse" names the setting without its value, and the write is then answered with the value
    // still held. "accept CS" frees that setting alone, which is why R03 needs the later "accept
    // *" before its write goes through.
    RunScript(simulator, {
                             {"refuse CS", true, "CS=D", "CS=ON"},
                             {"refuse R03", true, "R03=D", "R03=P23V0.65"},
                             {"accept CS", true, "CS=D", "CS=OFF"},
                             {"accept *", true, "R03=D", "R03=D"},
                             {"refuse", false, nullptr, nullptr},
                             {"refuse CS CF", false, nullptr, nullptr},
                             {"set zero on", true, nullptr, nullptr},
                             {"set zero maybe", false, nullptr, nullptr},
                         });
    // Read after the refused "set zero maybe", so this also shows that a bad value does not undo
    // the earlier "on".
    EXPECT_TRUE(simulator.WithDevice([](DeviceModel& d) { return d.State().AnswersAddressZero; }));
}

TEST(ControlTest, FaultLines) {
    Simulator simulator;
    struct Case {
        const char* line;
        bool ok;
        Fault fault;
        int framesLeft;
    };
    // The cases share one simulator and build on each other: "fault bogus" checks that the 3 from
    // the first case is still there, and "fault off" that it is gone. A fault named without a
    // number lasts until cleared.
    const Case cases[] = {
        {"fault silence 3", true, Fault::Silence, 3},
        {"fault slow", true, Fault::SlowReply, kUntilCleared},
        {"fault slow off", true, Fault::SlowReply, 0},
        {"fault checksum 1", true, Fault::WrongChecksum, 1},
        {"fault address", true, Fault::WrongAddress, kUntilCleared},
        {"fault garbage 2", true, Fault::Garbage, 2},
        {"fault drop 0", true, Fault::DropFrame, 0},
        {"fault truncate x", false, Fault::TruncatedReply, 0},
        {"fault bogus", false, Fault::Silence, 3},
        {"fault off", true, Fault::Silence, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunControlLine(simulator, c.line).Ok, c.ok) << c.line;
        EXPECT_EQ(simulator.FaultFramesLeft(c.fault), c.framesLeft) << c.line;
    }
    // This fault was set until cleared and no case in between reset it, so the zero shows that
    // "fault off" clears more than the silence fault.
    EXPECT_EQ(simulator.FaultFramesLeft(Fault::WrongAddress), 0);
    EXPECT_TRUE(RunControlLine(simulator, "delay 100").Ok);
    EXPECT_FALSE(RunControlLine(simulator, "delay soon").Ok);
}

TEST(ControlTest, ShowHelpLogAndQuit) {
    Simulator simulator;
    RunControlLine(simulator, "alarm P");
    RunControlLine(simulator, "fault silence 2");
    EXPECT_EQ(RunControlLine(simulator, "show").Message,
              "S=OTCAR  A=P  address 0  faults: silence(2)");
    EXPECT_NE(RunControlLine(simulator, "help").Message.find("fault NAME"), std::string::npos);
    // LogFrames is optional, so an engaged false, meaning switch logging off, differs from an
    // empty value.
    EXPECT_EQ(RunControlLine(simulator, "log off").LogFrames, std::optional<bool>(false));
    EXPECT_EQ(RunControlLine(simulator, "log on").LogFrames, std::optional<bool>(true));
    // The carriage return stands for input with CRLF line ends; it must not become part of the
    // verb.
    EXPECT_TRUE(RunControlLine(simulator, "quit\r").Quit);
}

// The help lists every control line in the order of the table, each description in one column.
TEST(ControlTest, TheHelpListsEveryControlLine) {
    const std::string help = ControlHelp();
    std::vector<std::string> lines;
    // On the last line find gives npos, substr clips the length to what is left, and the loop ends
    // before the wrapped start is used. Help text ending in a newline would give an empty last
    // line, which fails the indent check below.
    for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = help.find('\n', start);
        lines.push_back(help.substr(start, end - start));
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Control lines (one per line on standard input):");
    // Index where the descriptions start: two blanks of indent, then the usage, padded so that
    // index 22 is still a blank.
    constexpr size_t kColumn = 23;
    std::vector<std::string> verbs;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.compare(0, kColumn, std::string(kColumn, ' ')) == 0) {
            continue; // a description's later line
        }
        // rfind with position 0 can match only at the start, so this is a test for the two-blank
        // indent.
        ASSERT_EQ(line.rfind("  ", 0), 0u) << line;
        // Has to stop the test on failure, because the next checks index the line up to kColumn.
        ASSERT_GT(line.size(), kColumn) << line;
        EXPECT_EQ(line[kColumn - 1], ' ') << line;
        EXPECT_NE(line[kColumn], ' ') << line;
        // Takes the word after the indent: in a line starting "  quit " the next blank is at 6, so
        // 6 - 2 = 4 characters are kept.
        verbs.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    EXPECT_EQ(verbs, (std::vector<std::string>{"alarm",  "clear", "latch",  "alarms", "status",
                                               "comms",  "cause", "set",    "point",  "refuse",
                                               "accept", "reply", "ignore", "answer", "fault",
                                               "delay",  "show",  "log",    "help",   "quit"}));
    Simulator simulator;
    EXPECT_EQ(RunControlLine(simulator, "help").Message, help);
    EXPECT_TRUE(RunControlLine(simulator, "exit").Quit); // listed as quit
}

} // namespace
} // namespace sim

// The control line that sets a calibration-table point, and what the device then answers.

#include "sim/Control.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

// Each row builds its own device, so a refused line is checked against the point's starting value:
// "point R05 256 1" must leave R05=P25V0.95, although the first row set 35 and 2.115. Both D and
// off read back as D. The firmware label picks the form of the H table: under V5.12 point H04 is
// asked for as H+025, while under V6.10 H03 takes a temperature of its own and gives H03.40=0.25.
TEST(ControlPointTest, PointsOfEveryTable) {
    const struct {
        const char* firmware;
        const char* line;
        bool ok;
        const char* query;
        const char* reply;
    } cases[] = {
        {"7734M-02 V6.10", "point R05 35 2.115", true, "R05?", "R05=P35V2.115"},
        {"7734M-02 V6.10", "point R05 off", true, "R05?", "R05=D"},
        {"7734M-02 V6.10", "point R25 255 15", true, "R25?", "R25=P255V15.0"},
        {"7734M-02 V6.10", "point R26 1 1", false, "R26?", ""},
        {"7734M-02 V6.10", "point R05 256 1", false, "R05?", "R05=P25V0.95"},
        {"7734M-02 V6.10", "point R05 35", false, "R05?", "R05=P25V0.95"},
        {"7734M-02 V6.10", "point P07 120", true, "P07?", "P07=120"},
        {"7734M-02 V6.10", "point P07 D", true, "P07?", "P07=D"},
        {"7734M-02 V6.10", "point P40 off", true, "P40?", "P40=D"},
        {"7734M-02 V6.10", "point P41 1", false, nullptr, nullptr},
        {"7734M-02 V6.10", "point P07 300", false, "P07?", "P07=213"},
        {"7734M-02 V6.10", "point RT02 25 -1.5", true, "RT02?", "RT02.25=-1.5"},
        {"7734M-02 V6.10", "point RT02 -10 D", true, "RT02?", "RT02.-10=D"},
        {"7734M-02 V6.10", "point RT03 off", true, "RT03?", "RT03=D"},
        {"7734M-02 V6.10", "point RT04 1 1", false, nullptr, nullptr},
        {"7734M-02 V6.10", "point RT01 x 1", false, "RT01?", "RT01.-20=0.5"},
        {"7734M-02 V6.10", "point H03 40 0.25", true, "H03?", "H03.40=0.25"},
        {"7734M-02 V6.10", "point H08 off", true, "H08?", "H08=D"},
        {"7734M-02 V6.10", "point H03 0.1 0.2 0.3", false, nullptr, nullptr},
        {"7734M-02 V5.12", "point H04 0.8", true, "H+025?", "H+025=0.8"},
        {"7734M-02 V5.12", "point H01 D", true, "H-050?", "H-050=D"},
        {"7734M-02 V5.12", "point H02 x", false, "H-025?", "H-025=0.8"},
        {"7734M-02 V6.10", "point X01 1", false, nullptr, nullptr},
        {"7734M-02 V6.10", "point", false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        DeviceIdentity identity;
        identity.FirmwareLabel = c.firmware;
        // The braces keep this a variable: with parentheses, DeviceModel(identity) would be read
        // as a parameter and the line as a function declaration.
        Simulator simulator{DeviceModel(identity)};
        const ControlResult result = RunControlLine(simulator, c.line);
        EXPECT_EQ(result.Ok, c.ok) << c.line << ": " << result.Message;
        // Rows without a query have a null reply too, and comparing a std::string with a null
        // pointer is undefined behaviour.
        if (c.query) {
            const auto reply =
                simulator.WithDevice([&](DeviceModel& d) { return d.Handle(c.query); });
            // No reply counts as an empty one, which R26? relies on: R25 is taken, R26 is neither
            // set nor answered.
            EXPECT_EQ(reply.value_or(""), c.reply) << c.line;
        }
    }
}

} // namespace
} // namespace sim

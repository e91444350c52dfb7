// The four calibration tables against the simulated devices: browsing with the point counters,
// writing a point and showing the device's echo of it, both forms of the system table, disabled
// points, points and echoes that cannot be read, and the PIN-diode query in maintenance mode.

#include "SettingsFixture.h"

#include <QApplication>
#include <QTest>

using namespace settingstest;
using namespace SSPA_Public;

namespace {

using Device = std::function<void(sim::DeviceModel&)>;

// A missing control is reported as a failure here, because the empty text returned for it would
// otherwise satisfy a case that expects an empty box.
QString TextOf(frmSettings& w, const char* name) {
    if (auto* label = w.findChild<QLabel*>(name)) {
        return label->text();
    }
    if (auto* box = w.findChild<widgets::EntryBox*>(name)) {
        return box->text();
    }
    ADD_FAILURE() << "no control " << name;
    return {};
}

// One step in a scripted run. The steps share a window and a device, so what a step expects may
// rest on what earlier ones left behind.
struct PointCase {
    const char* what;
    const char* spin; // the table's spin button
    // Counted from 0, while the counter box counts from 1: point 3 shows as "4 of 26".
    int point;        // the point on show
    const char* box;  // typed into, then Enter
    const char* typed;
    Device device;
    // The complete traffic after typing, in order; an empty list demands that nothing goes out.
    Commands sent;
    std::vector<std::pair<const char*, const char*>> shown; // control, text
    // Runs this late because bringing a point on show fills its boxes, which would overwrite any
    // text set before.
    std::function<void(frmSettings&)> prepare = {};         // after the point is on show
};

// Makes the device turn down a setting, so that its echo carries what it still holds. The lambda
// keeps the bare pointer, so the item must outlive it, as a string literal does.
Device Refuse(const char* item) {
    return [item](sim::DeviceModel& d) { d.RefuseSetting(item); };
}

// The command must be spelled exactly as the window sends it, including the blank that a number
// without a minus sign has after "=", as in "R03= 3".
Device Echo(const char* command, const char* reply) {
    return [command, reply](sim::DeviceModel& d) { d.OverrideReply(command, reply); };
}

class Tables : public SettingsTest {
protected:
    // Runs all cases in a single opening of the window. The optional step comes after the load, so
    // changes it makes to the loaded tables are not overwritten by it.
    void RunPointCases(const std::vector<PointCase>& cases,
                       const std::function<void()>& before = {}) {
        InLoadedWindow([&] {
            if (before) {
                before();
            }
            for (const PointCase& c : cases) {
                SCOPED_TRACE(c.what);
                // The previous case's answers are cleared before this case sets its own; the other
                // way round, the case would lose the behaviour it is about.
                ResetDeviceAnswers();
                WithDevice(c.device);
                auto* spin = frm->findChild<widgets::SpinButton*>(c.spin);
                auto* box = frm->findChild<widgets::EntryBox*>(c.box);
                // A failed assertion leaves just this lambda: the remaining cases are skipped, but
                // code after the run in the calling test still executes.
                ASSERT_TRUE(spin && box);
                spin->SetValue(c.point);
                if (c.prepare) {
                    c.prepare(*frm);
                }
                // Taken after the point is on show, so that traffic caused by displaying it is not
                // counted as the entry's.
                const size_t mark = Mark();
                Type(box, c.typed);
                // The whole list is compared, so a repeated or additional command fails the case
                // too.
                EXPECT_EQ(SentSince(mark), c.sent);
                for (const auto& [name, text] : c.shown) {
                    EXPECT_EQ(TextOf(*frm, name), text) << name;
                }
                // A failed exchange closes the window, and the following cases would then say
                // nothing about their own subject.
                ASSERT_TRUE(frm->IsOpen());
            }
        });
    }
};

} // namespace

// What the boxes show after an entry comes from the device's echo, not from the typed text.
// Entries are first held to their range: 20 volts go out as 15, a DAC of 300 as 255, a temperature
// of -60 as -50.
TEST_F(Tables, EachPointShowsWhatTheDeviceEchoes) {
    StartDevice(devices::kNewest);
    // Empties the point only after the load, so the window still sends the 70 it read earlier,
    // while the echo of the refused setting has no temperature and reads as 0. Index 2 is "RT03"
    // because compensation commands count from 1, whereas "R03" and "P05" are indexes 3 and 5.
    const Device rt03OffWithoutTemperature = [](sim::DeviceModel& d) {
        d.State().RFTempComp[2] = {};
        d.RefuseSetting("RT03");
    };
    // The same for the system table, where index 3 is "H04": 20 goes out and 0 comes back.
    const Device h04OffWithoutTemperature = [](sim::DeviceModel& d) {
        d.State().SystemTempComp[3] = {};
        d.RefuseSetting("H04");
    };
    // The order matters, as several cases build on the one before. The level beyond 255, for
    // example, must leave the 2.50 that "switched on again" stored, and the empty box must leave
    // the "D" of the point just switched off.
    RunPointCases({
        {"volts",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "2.5",
         {},
         {"R03= 2.5"},
         {{"lblRFLevel", "23"}, {"txtRFVolts", "2.50"}, {"txtRFLevelPoint", "4 of 26"}}},
        {"volts below 1",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         ".75",
         {},
         {"R03= .75"},
         {{"txtRFVolts", "0.75"}}},
        {"volts held to 15",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "20",
         {},
         {"R03= 15"},
         {{"txtRFVolts", "15.00"}}},
        {"a decimal comma",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "1,5",
         {},
         {"R03= 1.5"},
         {{"txtRFVolts", "1.50"}}},
        {"a point switched off",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "d",
         {},
         {"R03=D"},
         {{"lblRFLevel", "D"}, {"txtRFVolts", "D"}}},
        {"an empty box sends nothing",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "",
         {},
         {},
         {{"txtRFVolts", "D"}}},
        {"switched on again",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "2.5",
         {},
         {"R03= 2.5"},
         {{"lblRFLevel", "23"}, {"txtRFVolts", "2.50"}}},
        {"a level beyond 255 stores nothing",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "3",
         Echo("R03= 3", "R03=P300V3.000"),
         {"R03= 3"},
         {{"lblRFLevel", "23"}, {"txtRFVolts", "2.50"}}},
        {"a refused point",
         "updwnRFLevel",
         4,
         "txtRFVolts",
         "1",
         Refuse("R04"),
         {"R04= 1"},
         {{"lblRFLevel", "24"}, {"txtRFVolts", "0.80"}}},

        {"a DAC held to 255",
         "updwnPiNLevel",
         5,
         "txtPiNDAC",
         "300",
         {},
         {"P05=255"},
         {{"txtPiNDAC", "255"}, {"lblPiNLevel", "5"}, {"txtPiNLevelPoint", "6 of 41"}}},
        {"a DAC as typed",
         "updwnPiNLevel",
         5,
         "txtPiNDAC",
         "007",
         {},
         {"P05=007"},
         {{"txtPiNDAC", "7"}}},
        {"a DAC switched off",
         "updwnPiNLevel",
         5,
         "txtPiNDAC",
         "D",
         {},
         {"P05=D"},
         {{"txtPiNDAC", "D"}}},
        {"a DAC that is no number stores nothing",
         "updwnPiNLevel",
         5,
         "txtPiNDAC",
         "9",
         Echo("P05=9", "P05=9x"),
         {"P05=9"},
         {{"txtPiNDAC", "D"}}},

        {"a compensation",
         "updwnRFTempComp",
         1,
         "txtRFTCComp",
         "-1.5",
         {},
         {"RT02.25=-1.5"},
         {{"txtRFTCComp", "-1.5"}, {"txtRFTCTemp", "25"}, {"txtRFTempCompPoint", "2 of 3"}}},
        {"a temperature held to -50",
         "updwnRFTempComp",
         1,
         "txtRFTCTemp",
         "-60",
         {},
         {"RT02.-50=-1.5"},
         {{"txtRFTCTemp", "-50"}, {"txtRFTCComp", "-1.5"}}},
        {"a temperature held to 125",
         "updwnRFTempComp",
         1,
         "txtRFTCTemp",
         "130",
         {},
         {"RT02.125=-1.5"},
         {{"txtRFTCTemp", "125"}}},
        {"a compensation held to 10",
         "updwnRFTempComp",
         1,
         "txtRFTCComp",
         "12",
         {},
         {"RT02.125= 10"},
         {{"txtRFTCComp", "10.0"}}},
        {"minus zero",
         "updwnRFTempComp",
         1,
         "txtRFTCComp",
         "-0",
         {},
         {"RT02.125= 0"},
         {{"txtRFTCComp", "0.0"}}},
        {"a compensation switched off",
         "updwnRFTempComp",
         1,
         "txtRFTCComp",
         "D",
         {},
         {"RT02.125=D"},
         {{"txtRFTCComp", "D"}, {"txtRFTCTemp", "125"}}},
        {"an echo without its temperature",
         "updwnRFTempComp",
         2,
         "txtRFTCComp",
         "1",
         rt03OffWithoutTemperature,
         {"RT03.70= 1"},
         {{"txtRFTCComp", "D"}, {"txtRFTCTemp", "0"}}},
        {"a temperature that is no number stores nothing",
         "updwnRFTempComp",
         1,
         "txtRFTCComp",
         "2",
         Echo("RT02.125= 2", "RT02.x=2"),
         {"RT02.125= 2"},
         {{"txtRFTCComp", "D"}, {"txtRFTCTemp", "125"}}},

        // the box shows one decimal; a new temperature keeps the two the device holds
        {"a system compensation",
         "updwnTempComp",
         0,
         "txtTCComp",
         "1.25",
         {},
         {"H01.-40= 1.25"},
         {{"txtTCComp", "1.3"}, {"txtTCTemp", "-40"}, {"txtTempCompPoint", "1 of 8"}}},
        {"a system temperature",
         "updwnTempComp",
         0,
         "txtTCTemp",
         "10",
         {},
         {"H01.10= 1.25"},
         {{"txtTCComp", "1.3"}, {"txtTCTemp", "10"}}},
        {"a system echo without its temperature",
         "updwnTempComp",
         3,
         "txtTCComp",
         "1",
         h04OffWithoutTemperature,
         {"H04.20= 1"},
         {{"txtTCComp", "D"}, {"txtTCTemp", "0"}}},
        {"the last system point",
         "updwnTempComp",
         7,
         "txtTCComp",
         "-2",
         {},
         {"H08.100=-2"},
         {{"txtTCComp", "-2.0"}, {"txtTempCompPoint", "8 of 8"}}},
    });
    // what the device now holds
    sim->WithDevice([](sim::DeviceModel& d) {
        const sim::DeviceState& s = d.State();
        // Still 2.5 and not 3: the reply put in place of the echo to "R03= 3" was given without
        // the device taking the setting.
        EXPECT_DOUBLE_EQ(s.RFLevelTable[3].Volts, 2.5);
        EXPECT_TRUE(s.RFLevelTable[3].Enabled);
        // Switched off by "P05=D"; the later "P05=9" got a substituted reply and stored nothing.
        EXPECT_FALSE(s.PiNTable[5].has_value());
        // Switching off a compensation keeps its temperature, since "RT02.125=D" still carries it.
        EXPECT_EQ(s.RFTempComp[1].Temp, 125);
        EXPECT_FALSE(s.RFTempComp[1].Comp.has_value());
        EXPECT_EQ(s.SystemTempComp[0].Temp, 10);
        // The full 1.25, not the 1.3 on show: the change of temperature sent the value held in the
        // table, so rounding for display did not creep into the device.
        EXPECT_DOUBLE_EQ(*s.SystemTempComp[0].Comp, 1.25);
    });
}

// A point whose reply the load could not read shows empty boxes and goes out only with every
// value the operator types for it: what is entered into one box of a two-box point waits for
// the other.
TEST_F(Tables, APointNotReadGoesOutOnlyAsTyped) {
    StartDevice(devices::kNewest);
    // Each reply is unreadable for its table: no "V", no number, or no "=". They must be in place
    // before the window opens, because the load is what asks these queries.
    for (const auto& [query, reply] :
         std::vector<std::pair<const char*, const char*>>{{"R03?", "R03=P35"},
                                                          {"P05?", "P05=X"},
                                                          {"RT02?", "RT02=X"},
                                                          {"H05?", "H05=X"},
                                                          {"H06?", "H06.40"}}) {
        Override(query, reply);
    }
    // The format tells a waiting entry from a stored one. A compensation of 1.5 typed alone sends
    // nothing and shows as "1.50"; once 30 is typed as its temperature, "RT02.30= 1.5" goes out
    // and the echo brings the box to "1.5". An empty entry does not count as a value, so it
    // completes no point.
    RunPointCases({
        {"an RF level point, empty",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "",
         {},
         {},
         {{"lblRFLevel", ""}, {"txtRFVolts", ""}, {"txtRFLevelPoint", "4 of 26"}}},
        {"its volts typed",
         "updwnRFLevel",
         3,
         "txtRFVolts",
         "2.5",
         {},
         {"R03= 2.5"},
         {{"lblRFLevel", "23"}, {"txtRFVolts", "2.50"}}},
        {"a PIN-diode point, empty",
         "updwnPiNLevel",
         5,
         "txtPiNDAC",
         "",
         {},
         {},
         {{"txtPiNDAC", ""}, {"lblPiNLevel", "5"}, {"txtPiNLevelPoint", "6 of 41"}}},
        {"its DAC typed",
         "updwnPiNLevel",
         5,
         "txtPiNDAC",
         "12",
         {},
         {"P05=12"},
         {{"txtPiNDAC", "12"}}},
        {"an RF-level compensation point, its compensation alone",
         "updwnRFTempComp",
         1,
         "txtRFTCComp",
         "1.5",
         {},
         {},
         {{"txtRFTCComp", "1.50"}, {"txtRFTCTemp", ""}, {"txtRFTempCompPoint", "2 of 3"}}},
        {"then its temperature",
         "updwnRFTempComp",
         1,
         "txtRFTCTemp",
         "30",
         {},
         {"RT02.30= 1.5"},
         {{"txtRFTCComp", "1.5"}, {"txtRFTCTemp", "30"}}},
        {"a system point, its temperature alone",
         "updwnTempComp",
         4,
         "txtTCTemp",
         "40",
         {},
         {},
         {{"txtTCComp", ""}, {"txtTCTemp", "40"}, {"txtTempCompPoint", "5 of 8"}}},
        {"an empty compensation sends nothing",
         "updwnTempComp",
         4,
         "txtTCComp",
         "",
         {},
         {},
         {{"txtTCComp", ""}, {"txtTCTemp", "40"}}},
        {"then switched off",
         "updwnTempComp",
         4,
         "txtTCComp",
         "d",
         {},
         {"H05.40=D"},
         {{"txtTCComp", "D"}, {"txtTCTemp", "40"}}},
        {"another, its compensation alone",
         "updwnTempComp",
         5,
         "txtTCComp",
         "2",
         {},
         {},
         {{"txtTCComp", "2.00"}, {"txtTCTemp", ""}}},
        // the point stays not read, and the boxes keep what was entered
        {"an echo that cannot be read",
         "updwnTempComp",
         5,
         "txtTCTemp",
         "10",
         Echo("H06.10= 2", "H06.x=2"),
         {"H06.10= 2"},
         {{"txtTCComp", "2.00"}, {"txtTCTemp", "10"}}},
    });
    // Index 5 is "H06". The command went out with both values, but its echo "H06.x=2" was
    // unreadable, so the point does not count as read even though its boxes are filled.
    EXPECT_TRUE(frm->TempCompTable[5].NotRead);
}

// Firmware below 6.0 names its system points by their fixed temperatures, whatever the
// temperature box shows.
TEST_F(Tables, OlderFirmwareWritesItsSystemPointsByTemperature) {
    StartDevice(devices::kOlder);
    // Without "=" this point, index 4, is not read, yet its temperature is known from the index:
    // -50 + 25 * 4 = 50. That is why its compensation alone is enough to send it.
    Override("H+050?", "H+050");
    RunPointCases(
        {
            {"at 0 degrees",
             "updwnTempComp",
             2,
             "txtTCComp",
             "1.5",
             {},
             {"H+000= 1.5"},
             {{"txtTCComp", "1.5"}, {"txtTCTemp", "0"}}},
            {"at -50 degrees, off",
             "updwnTempComp",
             0,
             "txtTCComp",
             "D",
             {},
             {"H-050=D"},
             {{"txtTCComp", "D"}, {"txtTCTemp", "-50"}}},
            // the temperatures are fixed: the box plays no part
            {"at 125 degrees",
             "updwnTempComp",
             7,
             "txtTCComp",
             ".5",
             {},
             {"H+125= .5"},
             {{"txtTCComp", "0.5"}, {"txtTCTemp", "125"}},
             [](frmSettings& w) { w.txtTCTemp->setText("99"); }},
            // an echo without "=" where it belongs keeps the compensation, at the point's
            // own temperature
            {"an echo without its compensation",
             "updwnTempComp",
             3,
             "txtTCComp",
             "9",
             Echo("H+025= 9", "H+0025=9"),
             {"H+025= 9"},
             {{"txtTCComp", "0.0"}, {"txtTCTemp", "25"}}},
            // a point not read keeps its fixed temperature and needs only its compensation
            {"a point not read, empty",
             "updwnTempComp",
             4,
             "txtTCComp",
             "",
             {},
             {},
             {{"txtTCComp", ""}, {"txtTCTemp", "50"}}},
            {"its compensation typed",
             "updwnTempComp",
             4,
             "txtTCComp",
             ".5",
             {},
             {"H+050= .5"},
             {{"txtTCComp", "0.5"}, {"txtTCTemp", "50"}}},
        },
        [this] {
            // Plants a wrong temperature in the loaded table. The case at index 3 must still send
            // "H+025" and show 25 after its unreadable echo, which proves that both come from the
            // index and not from this entry.
            frm->TempCompTable[3].Temp = 99;
            // The operator cannot type into this box here, so the case at 125 degrees puts its
            // text in directly.
            EXPECT_FALSE(widgets::OwnEnabled(frm->txtTCTemp));
        });
}

// The counters follow the point on show; their boxes take the arrow keys and nothing else, and
// stop at the table's ends.
TEST_F(Tables, TheCountersScrollEachTable) {
    StartDevice(devices::kNewest);
    InLoadedWindow([&] {
        const struct {
            widgets::EntryBox* box;
            widgets::SpinButton* spin;
            int points;
        } tables[] = {
            {frm->txtRFLevelPoint, frm->updwnRFLevel, 26},
            {frm->txtPiNLevelPoint, frm->updwnPiNLevel, 41},
            {frm->txtRFTempCompPoint, frm->updwnRFTempComp, 3},
            {frm->txtTempCompPoint, frm->updwnTempComp, 8},
        };
        // Covers the scrolling of all four tables, which together must send nothing.
        const size_t mark = Mark();
        for (const auto& t : tables) {
            const QString of = QString(" of %1").arg(t.points);
            // The tables lie on different pages, and a box must be on the visible page to take the
            // click and the keys.
            ShowPageOf(t.box);
            EXPECT_EQ(t.box->text(), "1" + of);
            QTest::mouseClick(t.box, Qt::LeftButton);
            // Already at the first point, so Down must stay there and not wrap round to the last.
            QTest::keyClick(t.box, Qt::Key_Down);
            EXPECT_EQ(t.box->text(), "1" + of);
            QTest::keyClicks(t.box, "5x");
            EXPECT_EQ(t.box->text(), "1" + of);
            // Presses Up two times more than needed to reach the end. With 3 points that is 4
            // presses where 2 suffice, so running past the end or wrapping round would show below.
            for (int i = 1; i < t.points + 2; ++i) {
                QTest::keyClick(t.box, Qt::Key_Up);
            }
            // The spin button counts from 0 and the box from 1, so the last of 26 points is value
            // 25 and reads "26 of 26".
            EXPECT_EQ(t.spin->Value(), t.points - 1);
            EXPECT_EQ(t.box->text(), QString::number(t.points) + of);
        }
        // the last RF level points are switched off on this device
        EXPECT_EQ(frm->lblRFLevel->text(), "D");
        EXPECT_EQ(frm->txtRFVolts->text(), "D");
        // Two steps back from point 26 reach 24, which is index 23 and enabled, so a real level
        // and voltage appear in place of "D".
        QTest::keyClick(frm->txtRFLevelPoint, Qt::Key_Down);
        QTest::keyClick(frm->txtRFLevelPoint, Qt::Key_Down);
        EXPECT_EQ(frm->txtRFLevelPoint->text(), "24 of 26");
        EXPECT_EQ(frm->lblRFLevel->text(), "43");
        EXPECT_EQ(frm->txtRFVolts->text(), "3.65");
        EXPECT_EQ(frm->txtPiNDAC->text(), "15"); // the last PIN-diode point's
        EXPECT_EQ(frm->txtRFTCComp->text(), "-0.8");
        EXPECT_EQ(frm->txtTCComp->text(), "D");
        // out of maintenance mode scrolling asks nothing
        EXPECT_TRUE(SentSince(mark).empty());
    });
}

// In maintenance mode every redisplay of the PIN-diode point on show tells the device which point
// that is; the reply is not used.
TEST_F(Tables, MaintenanceModeAsksForThePiNPointOnShow) {
    // The mode is set before the window opens because the load reads it, and the window then
    // starts out in maintenance mode.
    StartDevice(devices::kNewest, [](sim::DeviceModel& d) { d.State().OperatingState = 'M'; });
    InLoadedWindow([&] {
        ASSERT_TRUE(frm->optModeMaint->isChecked());
        EXPECT_EQ(Sent().back(), "P00?"); // the load's last display asked for point 0
        // This display asks for a point as well, so the mark is taken after it; the list below
        // then holds just the query caused by the Up key.
        frm->updwnPiNLevel->SetValue(4);
        size_t mark = Mark();
        ShowPageOf(frm->txtPiNLevelPoint);
        QTest::mouseClick(frm->txtPiNLevelPoint, Qt::LeftButton);
        QTest::keyClick(frm->txtPiNLevelPoint, Qt::Key_Up);
        EXPECT_EQ(frm->txtPiNLevelPoint->text(), "6 of 41");
        EXPECT_EQ(SentSince(mark), Commands{"P05?"});

        mark = Mark();
        // Escape drops the typed 12 and brings back the stored 225. That is a redisplay, so the
        // point is asked for once although nothing is written.
        Type(frm->txtPiNDAC, "12", Qt::Key_Escape);
        EXPECT_EQ(frm->txtPiNDAC->text(), "225");
        EXPECT_EQ(SentSince(mark), Commands{"P05?"});

        mark = Mark();
        // Ends the typing with a key that neither commits nor cancels, leaving the text pending
        // until the focus moves away. Leaving the box then discards it just as Escape does.
        Type(frm->txtPiNDAC, "12", Qt::Key_unknown);
        QTest::mouseClick(frm->txtRFVolts, Qt::LeftButton); // leaves the box
        EXPECT_EQ(frm->txtPiNDAC->text(), "225");
        EXPECT_EQ(SentSince(mark), Commands{"P05?"});

        mark = Mark();
        Type(frm->txtPiNDAC, "12");
        // The write comes first, and the redisplay after its echo asks for the point. Both are
        // expected here, whereas outside maintenance mode the write stands alone.
        EXPECT_EQ(SentSince(mark), (Commands{"P05=12", "P05?"}));
        EXPECT_EQ(frm->txtPiNDAC->text(), "12");

        // a query that fails changes nothing
        Ignore("P06?");
        // The focus was last in the DAC box, so the counter needs a click before it can take the
        // arrow key.
        QTest::mouseClick(frm->txtPiNLevelPoint, Qt::LeftButton);
        mark = Mark();
        QTest::keyClick(frm->txtPiNLevelPoint, Qt::Key_Up);
        // An unanswered query is tried three times. Giving up must neither close the window, as a
        // failed write does, nor hold the counter back, because the display does not depend on the
        // reply.
        EXPECT_EQ(SentSince(mark), (Commands{"P06?", "P06?", "P06?"}));
        EXPECT_TRUE(frm->IsOpen());
        EXPECT_EQ(frm->txtPiNLevelPoint->text(), "7 of 41");
    });
}

// Numeric entry in the settings window: what each box takes, what Enter does with it (limits,
// conversion errors, the writer and the device's echo), the arrow keys, the spin buttons' mouse
// release, Esc and leaving a box, and numbers typed in either decimal point whatever the locale.

#include "SettingsFixture.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

using namespace settingstest;
using namespace SSPA_Public;
using widgets::EntryBox;

namespace {

using Device = std::function<void(sim::DeviceModel&)>;

EntryBox* Box(frmSettings& w, const char* name) {
    auto* box = w.findChild<EntryBox*>(name);
    EXPECT_NE(box, nullptr) << name;
    return box;
}

class Entry : public SettingsTest {};

} // namespace

// Each box takes its own characters and Backspace, "d" as "D" where "D" is taken, and no more
// than its length; typing alone sends nothing.
TEST_F(Entry, EachBoxTakesOnlyItsOwnCharacters) {
    StartDevice(devices::kReflected); // all three thresholds
    InLoadedWindow([&] {
        const struct {
            const char* box;
            const char* typed;
            const char* text;
        } cases[] = {
            {"txtRFMin", "12a.5-", "12.5"},      {"txtRFMin", "d,5", "D,5"},
            {"txtRFMin", "1234567", "123456"},   {"txtReflectedMax", "9x9", "99"},
            {"txtSSPAAddress", "1a-2.,d", "12"}, {"txtSSPAAddress", "1234", "123"},
            {"txtPiNDAC", "d1.-", "D1"},         {"txtRFVolts", "1,5d-x", "1,5D"},
            {"txtRFVolts", "123456", "12345"},   {"txtRFTCComp", "-1.5dx", "-1.5D"},
            {"txtTCComp", "-,2e", "-,2"},        {"txtRFTCTemp", "-2d5.,", "-25"},
            {"txtTCTemp", "12x-", "12-"},        {"txtRFLevelPoint", "12", "1 of 26"}, // read-only
        };
        const size_t mark = Mark();
        for (const auto& c : cases) {
            EntryBox* box = Box(*frm, c.box);
            ASSERT_TRUE(box);
            Type(box, c.typed, Qt::Key_unknown);
            EXPECT_EQ(box->text(), c.text) << c.box << " " << c.typed;
            QTest::keyClick(box, Qt::Key_Backspace);
            EXPECT_EQ(box->text(), QString(c.text).chopped(box->isReadOnly() ? 0 : 1)) << c.box;
            QTest::keyClick(box, Qt::Key_Escape);
        }
        EXPECT_TRUE(SentSince(mark).empty());
    });
}

// Enter in a threshold or address box: the value, limited to the range, goes to the device and
// the box shows what the device echoed; a text that is no number only shows the box again.
TEST_F(Entry, EnterSendsTheLimitedValueAndShowsTheEcho) {
    StartDevice(devices::kReflected); // all three thresholds
    const auto echo = [](const char* command, const char* reply) -> Device {
        return [command, reply](sim::DeviceModel& d) { d.OverrideReply(command, reply); };
    };
    InLoadedWindow([&] {
        const struct {
            const char* what;
            const char* box;
            const char* typed;
            Device device;
            Commands sent;
            const char* shown;
            int value;
        } cases[] = {
            {"off", "txtRFMin", "d", {}, {"T1=D"}, "D", -5},
            {"tenths", "txtRFMax", "12.34", {}, {"T2= 12.3"}, "12.3", 123},
            {"held to the top", "txtRFMax", "2000", {}, {"T2= 100"}, "100.0", 1000},
            {"beyond 16 bits", "txtRFMax", "5000", {}, {}, "100.0", 1000},
            {"two points", "txtRFMax", "12..3", {}, {}, "100.0", 1000},
            {"empty", "txtRFMax", "", {}, {}, "100.0", 1000},
            // halves typed with two decimals go to the even tenth
            {"2.45", "txtRFMin", "2.45", {}, {"T1= 2.4"}, "2.4", 24},
            {"1.15", "txtRFMin", "1.15", {}, {"T1= 1.2"}, "1.2", 12},
            {"0.05", "txtRFMin", "0.05", {}, {"T1= 0"}, "0.0", 0},
            {"0,35", "txtRFMin", "0,35", {}, {"T1= .4"}, "0.4", 4},
            {"99.95", "txtRFMax", "99.95", {}, {"T2= 100"}, "100.0", 1000},
            {"100.05", "txtRFMax", "100.05", {}, {"T2= 100"}, "100.0", 1000},
            {"12,25", "txtReflectedMax", "12,25", {}, {"T3= 12.2"}, "12.2", 122},
            {"zero", "txtRFMin", "0", {}, {"T1= 0"}, "0.0", 0},
            {"half a dB", "txtRFMin", ".5", {}, {"T1= .5"}, "0.5", 5},
            {"a decimal comma", "txtReflectedMax", "12,5", {}, {"T3= 12.5"}, "12.5", 125},
            {"an echo at a half, up",
             "txtReflectedMax",
             "12.7",
             echo("T3= 12.7", "T3= 12.75"),
             {"T3= 12.7"},
             "12.8",
             128},
            {"an echo at a half, down",
             "txtReflectedMax",
             "12.2",
             echo("T3= 12.2", "T3= 12.25"),
             {"T3= 12.2"},
             "12.2",
             122},
            {"an echo of off", "txtRFMax", "30", echo("T2= 30", "T2=D"), {"T2= 30"}, "D", -5},
            {"an echo below the range",
             "txtRFMax",
             "30",
             echo("T2= 30", "T2=-3.5"),
             {"T2= 30"},
             "D",
             -5},
            {"a refused threshold",
             "txtRFMin",
             "12",
             [](sim::DeviceModel& d) { d.RefuseSetting("T1"); },
             {"T1= 12"},
             "0.5",
             5},
            {"an address held to 31", "txtSSPAAddress", "40", {}, {"U=_", "U?"}, "31", 31},
            {"no address", "txtSSPAAddress", "", {}, {}, "31", 31},
            {"address 0", "txtSSPAAddress", "0", {}, {"U=@", "U?"}, "0", 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ResetDeviceAnswers();
            WithDevice(c.device);
            EntryBox* box = Box(*frm, c.box);
            ASSERT_TRUE(box);
            const size_t mark = Mark();
            Type(box, c.typed);
            EXPECT_EQ(SentSince(mark), c.sent);
            EXPECT_EQ(box->text(), c.shown);
            EXPECT_FALSE(box->text().contains('\n') || box->text().contains('\r'));
            const auto* spin =
                frm->findChild<widgets::SpinButton*>(QString(c.box).replace("txt", "updwn"));
            ASSERT_TRUE(spin);
            EXPECT_EQ(spin->Value(), c.value);
        }
        EXPECT_EQ(DeviceAddress, 0);
        ASSERT_TRUE(frm->IsOpen());
    });
}

// The arrow keys step a threshold or the address within its range and send it; only a step
// sends. The tables' value boxes take no step.
TEST_F(Entry, ArrowKeysStepAndSend) {
    StartDevice(devices::kReflected); // all three thresholds
    InLoadedWindow([&] {
        const struct {
            const char* what;
            const char* box;
            const char* start; // entered first
            Qt::Key key;
            Commands sent;
            const char* shown;
        } cases[] = {
            {"up to the top", "txtReflectedMax", "99.8", Qt::Key_Up, {"T3= 100"}, "100.0"},
            {"up at the top", "txtReflectedMax", nullptr, Qt::Key_Up, {}, "100.0"},
            {"down to off", "txtRFMin", ".2", Qt::Key_Down, {"T1=D"}, "D"},
            {"down when off", "txtRFMin", nullptr, Qt::Key_Down, {}, "D"},
            {"up from off", "txtRFMin", nullptr, Qt::Key_Up, {"T1= 0"}, "0.0"},
            {"an address up", "txtSSPAAddress", nullptr, Qt::Key_Up, {"U=A", "U?"}, "1"},
            {"an address down", "txtSSPAAddress", nullptr, Qt::Key_Down, {"U=@", "U?"}, "0"},
            {"an address at 0", "txtSSPAAddress", nullptr, Qt::Key_Down, {}, "0"},
            {"a table value", "txtRFVolts", nullptr, Qt::Key_Up, {}, "0.20"},
            {"a table temperature", "txtRFTCTemp", nullptr, Qt::Key_Down, {}, "-20"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EntryBox* box = Box(*frm, c.box);
            ASSERT_TRUE(box);
            if (c.start) {
                Type(box, c.start);
            } else {
                ShowPageOf(box);
                QTest::mouseClick(box, Qt::LeftButton);
            }
            const size_t mark = Mark();
            QTest::keyClick(box, c.key);
            EXPECT_EQ(SentSince(mark), c.sent);
            EXPECT_EQ(box->text(), c.shown);
        }
    });
}

// A threshold or address spin button shows each step at once and sends when the mouse is
// released over it, whatever the button and whether or not the value changed.
TEST_F(Entry, ASpinButtonSendsWhenTheMouseIsReleased) {
    StartDevice(devices::kReflected); // all three thresholds
    InLoadedWindow([&] {
        widgets::SpinButton* spin = frm->updwnRFMax;
        ShowPageOf(spin);
        const QPoint up(spin->width() / 2, spin->height() / 4);
        size_t mark = Mark();
        QTest::mousePress(spin, Qt::LeftButton, {}, up);
        EXPECT_EQ(frm->txtRFMax->text(), "48.5");
        EXPECT_TRUE(SentSince(mark).empty());
        QTest::mouseRelease(spin, Qt::LeftButton, {}, up);
        EXPECT_EQ(SentSince(mark), Commands{"T2= 48.5"});

        mark = Mark();
        QTest::mouseClick(frm->updwnSSPAAddress, Qt::RightButton, {}, up);
        EXPECT_EQ(SentSince(mark), (Commands{"U=@", "U?"}));
        EXPECT_EQ(frm->txtSSPAAddress->text(), "0");
    });
}

// Esc and leaving a box drop what was typed and show the value held; nothing is sent.
TEST_F(Entry, EscAndLeavingABoxShowItAgain) {
    StartDevice(devices::kReflected); // all three thresholds
    InLoadedWindow([&] {
        const size_t mark = Mark();
        for (const char* name : {"txtRFMin", "txtSSPAAddress", "txtRFVolts", "txtPiNDAC",
                                 "txtRFTCComp", "txtRFTCTemp", "txtTCComp", "txtTCTemp"}) {
            EntryBox* box = Box(*frm, name);
            ASSERT_TRUE(box);
            const QString held = box->text();
            Type(box, "1", Qt::Key_Escape);
            EXPECT_EQ(box->text(), held) << name;
            Type(box, "1", Qt::Key_unknown);
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_FALSE(box->hasFocus()) << name;
            EXPECT_EQ(box->text(), held) << name;
        }
        EXPECT_TRUE(SentSince(mark).empty());
    });
}

// "." and "," are both the decimal point whatever the locale; boxes show the locale's own.
TEST_F(Entry, EitherDecimalPointInEveryLocale) {
    StartDevice(devices::kReflected); // all three thresholds
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InLoadedWindow([&] {
        const struct {
            const char* box;
            const char* typed;
            Commands sent;
            const char* shown;
        } cases[] = {
            {"txtRFMax", "12,5", {"T2= 12.5"}, "12,5"},
            {"txtRFMax", "13.5", {"T2= 13.5"}, "13,5"},
            {"txtRFVolts", "1,25", {"R00= 1.25"}, "1,25"},
            {"txtRFTCComp", "-1.25", {"RT01.-20=-1.25"}, "-1,3"},
            {"txtRFTCComp", "-0", {"RT01.-20= 0"}, "0,0"},
            {"txtRFTCTemp", "-0", {"RT01.0= 0"}, "0"},
        };
        for (const auto& c : cases) {
            EntryBox* box = Box(*frm, c.box);
            ASSERT_TRUE(box);
            const size_t mark = Mark();
            Type(box, c.typed);
            EXPECT_EQ(SentSince(mark), c.sent) << c.box << " " << c.typed;
            EXPECT_EQ(box->text(), c.shown) << c.box << " " << c.typed;
        }
    });
    QLocale::setDefault(QLocale::c());
}

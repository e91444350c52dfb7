/*
 * Asks a device for its settings and readings one by one and writes the answers as a snapshot
 * file, with one list of items for an SSPA and a shorter one for the redundancy controller. Both
 * lists run inside Writer::Run, which opens the sink, writes the header and closes it again. The
 * free functions turn a reply into text, while Writer does the asking, the writing and the
 * progress steps. A failed exchange is noted in the file and the run goes on; RunTimeError
 * abandons it. Items are written as they are asked, so the order of the calls is the order of the
 * lines.
 */
#include "snapshot/SnapshotWriters.h"

#include "link/CommandCatalogue.h"
#include "snapshot/SnapshotSink.h"
#include "widgets/Dialogs.h"
#include "widgets/Timing.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace snapshot {
namespace {

using namespace SSPA_Public;

// Three placeholders kept apart: "#ERR" when the exchange failed, "#UNKNOWN" when a reply came but
// held none of the letters looked for, and "NA" when the device was not asked.
constexpr const char* kFailed = "#ERR";
constexpr const char* kUnknown = "#UNKNOWN";
constexpr const char* kNotAvailable = "NA";
// Ends in ", " like a good entry, because Table cuts two characters off the end of a line whatever
// entry came last.
constexpr const char* kFailedEntry = "(#ERR, #ERR), ";
// The degree sign is a single Windows-1252 byte here. In UTF-8 it would take two, which would
// break the count of characters in a line.
const std::string kDegreesC = std::string(1, kDegree) + "C";

// A file that cannot be written, or a reply whose form an item cannot read: the file ends with
// the end marker. Thrown and caught inside one writer only.
struct RunTimeError {};

using Rule = std::function<std::string(const std::string& value)>;

struct TextOfLetter {
    char letter;
    const char* text;
};
// The text of the first test whose letter stands anywhere in the value, else none. The tests
// come in the snapshot's own order, which is not always the windows'.
std::string ByLetter(std::string_view value, std::initializer_list<TextOfLetter> tests,
                     const char* none = kUnknown) {
    // The first match wins, so the order of the tests decides when a value holds several of the
    // letters: with both the LLO and the RLO letter, CommsModeText gives "LLO".
    for (const TextOfLetter& test : tests) {
        if (HasLetter(value, test.letter)) {
            return test.text;
        }
    }
    return none;
}

std::string CommsModeText(std::string_view value) {
    // "REM" is what remains when neither letter is there, so this item does not show "#UNKNOWN".
    return ByLetter(value, {{LetterOf(CommsMode::LLO), "LLO"}, {LetterOf(CommsMode::RLO), "RLO"}},
                    "REM");
}

std::string Unchanged(const std::string& value) {
    return value;
}

Rule WithUnit(const char* unit) {
    // The rule keeps the pointer, not a copy of the text, so the unit must outlive it. The string
    // literals passed below do.
    return [unit](const std::string& value) { return value + unit; };
}

std::string Threshold(const std::string& value) {
    // The whole value must be the mark. Anything else is passed on as sent, "-12.5" as "-12.5
    // dBm".
    return value == std::string(1, DisabledMark) ? "DISABLED" : value + " dBm";
}

std::string Temperature(const std::string& value) {
    double number = 0;
    // A value that is not a number is still written, as the device sent it, so the file shows what
    // came.
    if (!WholeTextNumber(value, number)) {
        return value + kDegreesC;
    }
    return FormatNumber(number, 0, true) + kDegreesC;
}

std::string AddressText(const std::string& value) {
    // There is no first character to decode. Unlike a failed exchange, which gives "#ERR" and goes
    // on, this ends the file.
    if (value.empty()) {
        throw RunTimeError{};
    }
    return std::to_string(AddressFromChar(value[0]));
}

// RT and the numbered H points: "RT02.25=-1.5", "H03=D".
std::string TempCompEntry(const std::string& reply, std::size_t nameLength) {
    std::string rest(ValueText(reply, nameLength));
    // For "RT02.25=-1.5" the name is 4 long, which leaves ".25=-1.5"; without the dot, the text
    // before "=" is the temperature and the text after it the compensation: "(25, -1.5), ".
    if (!rest.empty() && rest[0] == '.') {
        rest.erase(0, 1);
        const std::size_t equals = rest.find('=');
        if (equals == std::string::npos) {
            throw RunTimeError{};
        }
        // A point can have a temperature and a disabled compensation; the temperature is then
        // kept, as in "(25, D), ".
        const std::string comp = HasDisabledMark(rest) ? "D" : rest.substr(equals + 1);
        return "(" + rest.substr(0, equals) + ", " + comp + "), ";
    }
    // Without a dot there is no temperature to show, so "H03=D", cut to "=D", has both halves
    // disabled. Any other form counts as a failed entry and does not end the file.
    if (rest.rfind("=D", 0) == 0) {
        return "(D, D), ";
    }
    return kFailedEntry;
}

// The class-1 H points: "H-050=1.2", "H+125=D".
std::string FixedTempEntry(const std::string& reply) {
    // Four characters after the "H": "H-050=1.2" gives "-050", sign and zeros kept. The size test
    // is there because substr(1) on an empty reply would throw.
    const std::string temp = reply.size() > 1 ? reply.substr(1, 4) : std::string();
    if (reply.find("=D") != std::string::npos) {
        return "(" + temp + ", D), ";
    }
    // The "=" has to stand right after the four characters, at index 5; what follows it is the
    // compensation, here "1.2".
    if (reply.size() >= 6 && reply[5] == '=') {
        return "(" + temp + ", " + reply.substr(6) + "), ";
    }
    return kFailedEntry;
}

// "R07=P-12.5V1.234": the level to a whole dBm, the detector voltage as sent.
std::string LevelEntry(const std::string& reply) {
    const std::string rest(ValueText(reply, 4));
    if (HasDisabledMark(rest)) {
        return "(D, D), ";
    }
    // From "P-12.5V1.234" start is 1 and v is 6, so "-12.5" is read as the level and "1.234" is
    // copied as the voltage. Without a "P" the level starts at the first character.
    const std::size_t p = rest.find('P');
    const std::size_t start = p == std::string::npos ? 0 : p + 1;
    const std::size_t v = rest.find('V');
    // A "V" before start would make the length v - start wrap round to a huge number.
    if (v == std::string::npos || v < start) {
        throw RunTimeError{};
    }
    const int64_t level =
        NearestEven(LeadingNumber(std::string_view(rest).substr(start, v - start)));
    // A level that does not fit 16 bits ends the file instead of being written.
    if (level < INT16_MIN || level > INT16_MAX) {
        throw RunTimeError{};
    }
    return "(" + std::to_string(level) + ", " + rest.substr(v + 1) + "), ";
}

// "P12=183": the attenuation in dB is the point's number.
std::string PinEntry(int n, const std::string& reply) {
    // The view points into reply, so it may be used only while reply lives, which it does to the
    // end of this function.
    const std::string_view rest = ValueText(reply, 4);
    if (HasDisabledMark(rest)) {
        return "(" + std::to_string(n) + ", D), ";
    }
    // "P12=183" gives "(12, 183), ". The whole rest must be a 16-bit number; trailing text ends
    // the file instead of being dropped.
    int16_t dac = 0;
    if (!WholeTextInt16(rest, dac)) {
        throw RunTimeError{};
    }
    return "(" + std::to_string(n) + ", " + std::to_string(dac) + "), ";
}

class Writer {
public:
    // Keeps a reference to the job, so the job must outlive the writer. itemSteps is what one item
    // adds to the progress, whether it was asked or not.
    Writer(const SnapshotJob& job, int itemSteps) : job_(job), itemSteps_(itemSteps) {}

    // The frame both files share: open, the header, the items, close; the error path on a
    // run-time error.
    bool Run(int firstSteps, const char* errorMessage, const std::function<void()>& items) {
        bool failed = false;
        try {
            Advance(firstSteps);
            // Opened before the first query, so a file that cannot be made costs no exchange with
            // the device.
            if (!job_.Sink->Open()) {
                throw RunTimeError{};
            }
            Header();
            items();
            // Inside the try, because a false here means the data may not be on the disk, and the
            // snapshot must then not be reported as written.
            if (!job_.Sink->Close()) {
                throw RunTimeError{};
            }
        } catch (const RunTimeError&) {
            failed = true;
        }
        if (!failed) {
            return true;
        }
        widgets::ShowMessage(job_.MessageParent, widgets::MessageIcon::Exclamation, ProgramTitle,
                             errorMessage);
        // Written straight to the sink. Line would pad the marker and add a check character, and
        // its exception would leave Run, being outside the try. The results are ignored: the
        // failure is already reported, and a FileSink that did not open just returns false to both
        // calls.
        job_.Sink->WriteLine(kEndMarker);
        job_.Sink->Close();
        return false;
    }

    void Line(const std::string& text) {
        // Throwing here lets the item lists run without testing each write; the first failed one
        // takes control to the catch in Run.
        if (!job_.Sink->WriteLine(FormatSnapshotLine(text))) {
            throw RunTimeError{};
        }
    }

    void Advance(int steps) {
        // The callback is optional; calling an empty std::function would throw.
        if (job_.Advance) {
            job_.Advance(steps);
        }
    }

    // The whole reply, after the pause every query has; nothing when the exchange failed.
    std::optional<std::string> Reply(const Exchange& query) {
        // Sits in Reply because every exchange of the writer passes through it, so no item can be
        // asked without the pause.
        SpinWait(widgets::kExchangeGapSeconds);
        std::string reply;
        if (!job_.Exchange(std::string(query.Command), reply, query.MaxReplyLen,
                           std::string(query.Expected))) {
            return std::nullopt;
        }
        return reply;
    }

    // The reply after its echoed prefix ("CT=").
    std::optional<std::string> Value(const Exchange& query) {
        const auto reply = Reply(query);
        if (!reply) {
            return std::nullopt;
        }
        // The expected text is the echoed prefix, so its length is where the value starts: "CT="
        // takes 3 characters off.
        return std::string(ValueText(*reply, query.Expected.size()));
    }

    // One item on one line: the key and what the rule makes of the value, or "#ERR".
    void Item(const std::string& key, const Exchange& query, const Rule& rule) {
        const auto value = Value(query);
        // The rule runs only on a reply that came, so it need not know about failed exchanges. It
        // may still throw RunTimeError, and then this line is not written.
        Line(key + (value ? rule(*value) : std::string(kFailed)));
        Advance(itemSteps_);
    }

    // An item that only some devices have; the others get "NA" and nothing is sent.
    void Gated(bool gate, const std::string& key, const Exchange& query, const Rule& rule) {
        if (gate) {
            Item(key, query, rule);
            return;
        }
        // The line is written and the steps are counted all the same, so a file has the key
        // whether or not the device has the item.
        Line(key + kNotAvailable);
        Advance(itemSteps_);
    }

    // Several lines from one reply, or all of them "#ERR".
    void Lines(const std::vector<std::string>& keys, const Exchange& query,
               const std::function<std::string(std::size_t, const std::string&)>& rule) {
        // Asked once for all the keys, so the lines describe the same moment; the rule gets the
        // index of the key to know which part of the value to read.
        const auto value = Value(query);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Line(keys[i] + (value ? rule(i, *value) : std::string(kFailed)));
        }
        Advance(itemSteps_);
    }

    void AlarmLists(bool withLatched) {
        const std::string activeKey = "[active alarms] ";
        const std::string latchedKey = "[latched alarms] ";
        // One reply serves both lists. AlarmListLines tells them apart by the case of the letters,
        // so an alarm cannot change between the two.
        const auto value = Value(kAlarmQuery);
        if (!value) {
            Line(activeKey + kFailed);
            if (withLatched) {
                Line(latchedKey + kFailed);
            }
        } else {
            for (const std::string& line :
                 AlarmListLines(*value, activeKey, false, job_.AlarmNames)) {
                Line(line);
            }
            if (withLatched) {
                for (const std::string& line :
                     AlarmListLines(*value, latchedKey, true, job_.AlarmNames)) {
                    Line(line);
                }
            }
        }
        Advance(itemSteps_);
    }

    // A calibration table, one exchange a point: perLine entries a line (0: one line for all).
    void Table(const std::string& key, const std::vector<Exchange>& points, std::size_t perLine,
               const std::function<std::string(int, const std::string&)>& entry) {
        std::string pending = key;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto reply = Reply(points[i]);
            // A failed exchange costs one entry, not the table: the remaining points are still
            // asked. The entry function gets the index in points, not the number sent to the
            // device.
            pending += reply ? entry(int(i), *reply) : std::string(kFailedEntry);
            Advance(1);
            const bool last = i + 1 == points.size();
            // Eight points at three a line give lines of 3, 3 and 2 entries. The test for the last
            // point writes a line that is not full, and is the only one that counts when perLine
            // is 0. An empty list of points writes no line.
            if (last || (perLine != 0 && (i + 1) % perLine == 0)) {
                // Relies on the entry ending in ", ", so a new entry function has to end that way
                // too.
                pending.resize(pending.size() - 2); // the last ", "
                Line(pending);
                pending = key;
            }
        }
    }

private:
    void Header() {
        Line(std::string("[software] ") + ProgramTitle);
        Line("[file description] " + ToWindows1252(job_.Description));
        // The clock comes from the job and is read after the file is open, so the time is that of
        // the start, before the items are asked.
        Line("[time dd/mm/yyyy hh:mm:ss] " + TimeText(job_.Clock()));
    }

    const SnapshotJob& job_;
    int itemSteps_;
};

// The queries of points first to last of a table.
std::vector<Exchange> Points(Exchange (*query)(int), int first, int last) {
    std::vector<Exchange> points;
    // Both ends are included: 0 to 25 makes 26 queries.
    for (int n = first; n <= last; ++n) {
        points.push_back(query(n));
    }
    return points;
}

void SSPAItems(Writer& w, const SnapshotDevice& d) {
    const bool classOne = d.FirmwareClass == 1;
    // A range test, which holds as long as the C-band types stand together in the enumeration with
    // no other type between them.
    const bool cBand = d.DeviceType >= CBand60W && d.DeviceType <= CBand240W;
    const bool reflected = d.HardwarePlatform == 4 && cBand;

    w.Item("[sspa] ", kTypeQuery, Unchanged);
    w.Item("[address] ", kAddressQuery, AddressText);
    // The gate is worked out from the identity in the job, so a device without the item is not
    // sent a command it may not know.
    w.Gated(!classOne && d.HardwarePlatform != 4, "[transceiver] ", kSnapshotConverterQuery,
            [](const std::string& value) {
                // Here the whole value must equal the letter's text, unlike the items that look
                // for a letter anywhere in it.
                return value == LetterText(ConverterType::Maker)     ? "MARVANE"
                       : value == LetterText(ConverterType::Generic) ? "GENERIC"
                                                                     : kUnknown;
            });
    w.Lines({"[operating state] ", "[temp comp] ", "[sspa beeper] ", "[eeprom storage] ",
             "[comms mode] ", "[rf output] "},
            kStatusQuery, [](std::size_t line, const std::string& value) {
                // The case numbers are positions in the list of keys above; a key added or moved
                // there has to be moved here too.
                switch (line) {
                case 0:
                    return ByLetter(value,
                                    {{LetterOf(OperatingStateCode::Online), "ONLINE"},
                                     {LetterOf(OperatingStateCode::Standby), "STANDBY"},
                                     {LetterOf(OperatingStateCode::Maintenance), "MAINTENENCE"}});
                case 1: // off before on
                    return ByLetter(value, {{LetterOf(TempCompMode::Off), "OFF"},
                                            {LetterOf(TempCompMode::On), "ON"},
                                            {LetterOf(TempCompMode::Max), "MAX"},
                                            {LetterOf(TempCompMode::Min), "MIN"}});
                case 2:
                    return ByLetter(value, {{LetterOf(BeeperSetting::On), "ON"},
                                            {LetterOf(BeeperSetting::Off), "OFF"}});
                case 3:
                    return ByLetter(value, {{LetterOf(EEPROMStorage::On), "ON"},
                                            {LetterOf(EEPROMStorage::Off), "OFF"}});
                case 4:
                    return CommsModeText(value);
                default: // a mute cause before the user's setting
                    return ByLetter(
                        value, {{LetterOf(RFMuteCause::ModuleFail), "RF MUTE (AMP MODULE FAIL)"},
                                {LetterOf(RFMuteCause::DirectIO), "RF MUTE (DIRECT I/O)"},
                                {LetterOf(RFUserSetting::Muted), "RF MUTE (USER)"},
                                {LetterOf(RFUserSetting::On), "RF ON"}});
                }
            });
    w.Item("[rf level] ", kRFLevelQuery, WithUnit(" dBm"));
    w.Gated(reflected, "[reflected rf level] ", kReflectedLevelQuery, WithUnit(" dBm"));
    w.Item("[gain adjust] ", kSnapshotGainQuery, WithUnit(" dB"));
    w.Item("[rf min] ", kSnapshotRFMinQuery, Threshold);
    w.Item("[rf max] ", kSnapshotRFMaxQuery, Threshold);
    w.Gated(reflected, "[reflected rf max] ", kSnapshotReflectedMaxQuery, Threshold);
    w.Item("[temp amp1] ", kTemperature1Query, Temperature);
    w.Gated(!d.SingleModule, "[temp amp2] ", kTemperature2Query, Temperature);
    w.AlarmLists(true);
    w.Item("[5v rail] ", kSnapshotRail5Query, WithUnit(" V"));
    // Only the key differs between the bands; the query is the same.
    w.Item(d.KBand ? "[9.3v rail] " : "[11v rail] ", kSnapshotRail11Query, WithUnit(" V"));
    w.Gated(d.HardwarePlatform == 2, "[11v lc rail] ", kSnapshotRail11LCQuery, WithUnit(" V"));
    w.Item("[14v rail] ", kSnapshotRail14Query, WithUnit(" V"));
    w.Item("[-10v rail] ", kSnapshotRailMinus10Query, WithUnit(" V"));
    w.Item("[firmware] ", kFirmwareQuery, Unchanged);
    if (classOne) {
        // Class-1 firmware is not asked for its platform. The fixed text takes the item's place
        // and its one step of progress.
        w.Line("[hw platform] Halm/Tiso");
        w.Advance(1);
    } else {
        w.Item("[hw platform] ", kSnapshotPlatformQuery, Unchanged);
    }
    w.Gated(!classOne, "[pin diodes] ", kPinDiodeQuery, Unchanged);
    w.Item("[alarm style] ", kSnapshotAlarmStyleQuery, Unchanged);
    w.Item("[aux alarm sense] ", kSnapshotAuxSenseQuery, Unchanged);
    w.Item("[amp shutdown] ", kSnapshotShutdownQuery, Unchanged);
    w.Gated(d.FirmwareClass >= 3 && d.HardwarePlatform != 4, "[thermal fan control] ",
            kFanControlQuery, Unchanged);

    const std::string degrees(1, kDegree);
    const std::string rfTempKey = "[rf temp comp points (" + degrees + "C,dB)] ";
    const std::string sysTempKey = "[sys temp comp points (" + degrees + "C,dB)] ";
    const std::string pinKey = "[pin diode table (dB,DAC)] ";
    if (classOne) {
        w.Line(rfTempKey + kNotAvailable);
        // The three steps the three points of the other branch would have taken.
        w.Advance(3);
        // Class-1 firmware has its own queries, numbered from 0, and its own reply form, hence
        // FixedTempEntry. Both branches ask eight points.
        w.Table(sysTempKey, Points(ClassOnePointQuery, 0, 7), 3,
                [](int, const std::string& reply) { return FixedTempEntry(reply); });
    } else {
        w.Table(rfTempKey, Points(RFTempCompPointQuery, 1, 3), 0,
                [](int, const std::string& reply) { return TempCompEntry(reply, 4); });
        // The name is three characters long here ("H03") and four for the RF points above
        // ("RT02"); a wrong length would leave the dot or "=" in the wrong place for
        // TempCompEntry.
        w.Table(sysTempKey, Points(TempCompPointQuery, 1, 8), 3,
                [](int, const std::string& reply) { return TempCompEntry(reply, 3); });
    }
    // 26 points at four a line make seven lines, the last with two entries.
    w.Table("[rf level table (dBm,V)] ", Points(RFLevelPointQuery, 0, 25), 4,
            [](int, const std::string& reply) { return LevelEntry(reply); });
    if (classOne) {
        w.Line(pinKey + kNotAvailable);
        w.Advance(40);
    } else {
        // PinEntry takes the index it is given as the point's number, which is right because these
        // points start at 0. The 41 points fill ten lines and leave one entry for an eleventh.
        w.Table(pinKey, Points(PiNPointQuery, 0, 40), 4, PinEntry);
    }
}

void ControllerItems(Writer& w) {
    w.Item("[redundancy controller] ", kTypeQuery, Unchanged);
    w.Item("[address] ", kAddressQuery, AddressText);
    w.Lines({"[operating mode] ", "[comms mode] "}, kStatusQuery,
            [](std::size_t line, const std::string& value) {
                return line == 0
                           ? ByLetter(value, {{LetterOf(ControllerMode::Automatic), "AUTOMATIC"},
                                              {LetterOf(ControllerMode::Manual), "MANUAL"}})
                           : CommsModeText(value);
            });
    // Without the latched list, so a controller's file has no such key at all, not even with "NA".
    w.AlarmLists(false);
    w.Item("[firmware] ", kFirmwareQuery, Unchanged);
    w.Item("[configuration] ", kConfigQuery, [](const std::string& value) {
        return ByLetter(value, {{LetterOf(ControllerConfig::OneToOne), "1:1"},
                                {LetterOf(ControllerConfig::OneToTwo), "1:2"}});
    });
    w.Item("[priority] ", kPriorityQuery, [](const std::string& value) {
        return ByLetter(value, {{LetterOf(PathPriority::None), "NONE"},
                                {LetterOf(PathPriority::PathA), "PATH A"},
                                {LetterOf(PathPriority::PathB), "PATH B"}});
    });
    w.Lines({"[sspa1 state] ", "[sspa2 state] ", "[sspa3 state] "}, kOnlineQuery,
            [](std::size_t line, const std::string& value) {
                // The line index starts at 0 and the SSPAs are counted from 1. One reply answers
                // for all three.
                return std::string(SSPAOnline(value, int(line) + 1) ? "ONLINE" : "STANDBY/ALARM");
            });
    w.Item("[path a] ", kPathAQuery, [](const std::string& value) {
        return ByLetter(value, {{LetterOf(PathSelection::SSPA1), "SSPA1"},
                                {LetterOf(PathSelection::SSPA2), "SSPA2"}});
    });
    w.Item("[path b] ", kPathBQuery, [](const std::string& value) {
        return ByLetter(value, {{LetterOf(PathSelection::SSPA3), "SSPA3"},
                                {LetterOf(PathSelection::SSPA2), "SSPA2"}});
    });
}

} // namespace

SnapshotDevice SnapshotDevice::Current() {
    // Copies the shared device variables into a value, so a snapshot that holds the copy keeps to
    // one identity even if they change while it runs. The braces fill the members by position, so
    // the order here must follow the declaration.
    return {SSPA_Public::DeviceType, SSPA_Public::FirmwareClass, SSPA_Public::HardwarePlatform,
            SSPA_Public::SingleModule, SSPA_Public::KBand};
}

bool SnapshotQuery(const std::string& Cmd, std::string& Reply, uint8_t MaxReplyLen,
                   const std::string& Expected) {
    // Takes the same arguments in the same order as Writer::Reply passes to job.Exchange, and adds
    // the number of attempts.
    return SendCommand(Cmd, Reply, kCommandAttempts, MaxReplyLen, Expected);
}

bool WriteSSPASnapshot(const SnapshotJob& job) {
    Writer writer(job, 1);
    // The lambda refers to writer and job, which is sound because Run calls it before it returns
    // and does not keep it.
    return writer.Run(1, "Error with Save Snapshot", [&] { SSPAItems(writer, job.Device); });
}

bool WriteControllerSnapshot(const SnapshotJob& job) {
    // Ten items at 5 steps and the 3 at the start make 53 steps in all; a new item in
    // ControllerItems raises that total by 5.
    Writer writer(job, 5);
    return writer.Run(3, "Error with Save Zelm Snapshot", [&] { ControllerItems(writer); });
}

} // namespace snapshot

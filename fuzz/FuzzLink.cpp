// Any bytes from the line or any reply text, and any settings file or stored value (the user
// may edit the file), must be read without a crash, a hang or a read out of bounds, and the
// readings must keep their own promises; so must the settings window's readers of the device's
// replies and the snapshot's lines made from them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "link/AlarmCatalogue.h"
#include "link/CommandCatalogue.h"
#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "link/StatusLetters.h"
#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "platform/IniText.h"
#include "platform/LineSettings.h"
#include "platform/NumberText.h"
#include "platform/StoredValues.h"
#include "settings/SettingsReplies.h"
#include "snapshot/SnapshotFormat.h"
#include "snapshot/SnapshotSink.h"
#include "snapshot/SnapshotWriters.h"
#include "widgets/Dialogs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

// Qt's libraries keep no frame pointers, so the fast unwinder reads stack data as return
// addresses in every allocation made inside Qt, and each such trace is new to the sanitizer's
// stack depot, which never lets one go: 100 MB a minute. The slow unwinder gives true traces;
// eight frames of each keep it fast enough.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0:malloc_context_size=8";
}

using namespace SSPA_Public;

namespace {

// Calls abort itself rather than assert, so the checks still stop the run in builds that define
// NDEBUG; libFuzzer reports the abort as a crash and saves the input that caused it.
void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A refused frame ends the test here: it only had to be refused without a crash. The promises
// below hold for accepted frames alone.
void FuzzReplyFrame(const std::string& received, int address, const std::string& expected) {
    std::string reply;
    if (CheckReplyFrame(received, address, expected, reply) != FrameCheck::Ok) {
        return;
    }
    // A single character cannot be both braces, so passing this line also proves at least two
    // characters, which keeps received[1] below in bounds.
    Require(received.front() == '{' && received.back() == '}');
    Require(received.find(expected) != std::string::npos);
    // Address 0 accepts a reply from any address; any other must match the character after the
    // opening brace.
    Require(address == 0 || received[1] == AddressChar(address));
    if (received.size() >= 4) {
        // a frame that passes is exactly the frame its address and text build
        Require(BuildFrame(AddressFromChar(received[1]), reply) == received);
    } else {
        Require(reply.empty());
    }
}

// Turns arbitrary text into a number, then formats that number and reads it back, so parser and
// formatters are checked against each other.
void FuzzNumbers(const std::string& text, int decimals) {
    const double value = LeadingNumber(text);
    Require(std::isfinite(value));
    double whole = 0;
    // The whole-text reader may refuse what the leading-number reader takes, but when it accepts,
    // both must give the same value.
    if (WholeTextNumber(text, whole)) {
        Require(whole == value);
    }
    // These two results are not checked; the calls only have to cope with any text and any
    // magnitude.
    int16_t small = 0;
    WholeTextInt16(text, small);
    NearestEven(value * 10);

    const std::string shown = FormatNumber(value, decimals, true);
    const std::string bare = FormatNumber(value, decimals, false);
    // Rules out exponents, decimal commas and words such as "inf", however large the value.
    Require(shown.find_first_not_of("-.0123456789") == std::string::npos);
    Require(shown[0] != '-' || LeadingNumber(shown) != 0); // never "-0.0"
    // The bare form drops a zero before the point, so 0.5 must not begin with "0"; a lone "0" or
    // an empty text is allowed.
    Require(bare.empty() || bare[0] != '0' || bare.size() == 1);
    // Half a step is the rounding itself: with one decimal, 2.34 shown as 2.3 is off by 0.04,
    // within 0.05. The relative term covers the limits of double, and from 1e12 up the comparison
    // is skipped.
    if (std::fabs(value) < 1e12) {
        const double step = std::pow(10.0, -decimals);
        const double tolerance = step / 2 + std::fabs(value) * 1e-14;
        Require(std::fabs(LeadingNumber(shown) - value) <= tolerance);
        Require(LeadingNumber(bare) == LeadingNumber(shown));
    }

    const float single = static_cast<float>(value);
    if (std::isfinite(single)) {
        // The first place is reserved for the sign, a space when there is no minus, so even one
        // digit gives two characters.
        const std::string command = SignedNumberText(single);
        Require(command.size() >= 2 && (command[0] == ' ' || command[0] == '-'));
        Require(command.find_first_not_of(" -.0123456789") == std::string::npos);
        const double back = LeadingNumber(command);
        // The tolerance is relative, so a zero must read back as exactly zero.
        Require(std::fabs(back - single) <= std::fabs(single) * 1e-6);
    }
    ValueText(text, static_cast<std::size_t>(decimals));
}

void FuzzAlarmLetters(const std::string& letters) {
    bool anyActive = false;
    bool anyLatched = false;
    ApplyAlarmLetters(letters, anyActive, anyLatched);
    bool active = false;
    bool latched = false;
    for (const AlarmEntry& entry : AlarmTable) {
        Require(!(entry.Active && entry.Latched));
        active = active || entry.Active;
        latched = latched || entry.Latched;
    }
    // The two flags must summarise the whole table as it stands after the call, which is why they
    // are recomputed from every entry.
    Require(active == anyActive && latched == anyLatched);
    bool acknowledged = false;
    bool unacknowledged = false;
    ScanAlarmTable(acknowledged, unacknowledged);
    Require(!acknowledged &&
            unacknowledged == (active || latched)); // the rule acknowledges nothing
}

// The whole exchange over a scripted port: any bytes, any limits, on virtual time.
void FuzzExchange(FuzzedDataProvider& input) {
    platform::FakeCounter counter(1'000'000);
    platform::SetCounterForTest(&counter);
    platform::FakeSerialPort port(counter);
    port.SetPortOpen(true);
    AttachPort(&port);
    ResetSharedState();
    // Set after the reset, so that the reset cannot undo it.
    DeviceAddress = input.ConsumeIntegralInRange<uint8_t>(0, 31);
    const auto attempts = input.ConsumeIntegralInRange<uint8_t>(0, 3);
    const auto maxReplyLen = input.ConsumeIntegral<uint8_t>();
    const std::string expected = input.ConsumeRandomLengthString(8);
    // At most one reply is queued per permitted attempt, and fewer when the input runs out, so
    // attempts with no answer are exercised too. Delays run from 0 to 2.5 virtual seconds.
    for (int i = 0; i < attempts && input.remaining_bytes() > 0; ++i) {
        port.QueueReply(input.ConsumeRandomLengthString(300),
                        input.ConsumeIntegralInRange<int>(0, 2500) / 1000.0);
    }
    std::string reply;
    const bool ok = SendCommand("CT?", reply, attempts, maxReplyLen, expected);
    // The return value and the shared LinkFailed flag must always be opposites.
    Require(ok != LinkFailed);
    Require(!ok || reply.size() <= std::size_t{maxReplyLen});
    // Port and counter are locals of this function, so the global pointers to them are cleared
    // before they are destroyed.
    AttachPort(nullptr);
    platform::SetCounterForTest(nullptr);
}

// A settings text the port takes reads back in its own form, and the transmit time keeps RTS
// up until the last bit of any frame has left.
void FuzzLineSettings(const std::string& text, int frameLength) {
    const auto line = platform::ParseLineSettings(text);
    // Computed before the parse result is looked at: even a text the parser refuses must give a
    // finite time of at least 0.01 s.
    const double transmit = TransmitSeconds(text, frameLength);
    Require(std::isfinite(transmit) && transmit >= 0.01);
    if (!line) {
        return;
    }
    const std::string own = platform::LineSettingsText(*line);
    // The port's own form may differ from the text given, but not in length, and parsing it again
    // must change nothing more.
    Require(own.size() == text.size());
    const auto again = platform::ParseLineSettings(own);
    Require(again && platform::LineSettingsText(*again) == own);
    // One start bit, the data bits, a parity bit unless parity is 'n', and the stop bits. At 9600
    // with 8 data bits, no parity and 1 stop bit, 10 characters take 100 bits or about 0.0104 s,
    // so at least 0.0124 s is required.
    const int bits = 1 + line->DataBits + (line->Parity == 'n' ? 0 : 1) + line->StopBits;
    Require(transmit - 0.002 >= double(bits) * frameLength / line->DataRate);
}

// The stored-value readers agree with each other; a typed number is a stored one with either
// point, and its tenths are its nearest; tenths read back as shown.
void FuzzStoredValues(const std::string& bytes, int64_t low, int64_t high, int tenths) {
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const auto number = platform::ParseStoredNumber(text);
    Require(!number || std::isfinite(*number));
    const auto boolean = platform::ParseStoredBoolean(text);
    if (number) {
        Require(boolean && *boolean == (*number != 0));
    }
    const auto whole = platform::ParseStoredWhole(text, low, high);
    Require(!whole || (number && *whole >= low && *whole <= high &&
                       double(*whole) == std::nearbyint(*number)));
    if (!text.contains(u',')) {
        Require(platform::ParseTypedNumber(text) == number);
    }
    // typed tenths lie within half a tenth of the typed number, and exist only for a number
    const auto typed = platform::TypedTenths(text);
    Require(!typed ||
            (platform::ParseTypedNumber(text) &&
             std::abs(double(*typed) - *platform::ParseTypedNumber(text) * 10) <= 0.5 + 1e-9));
    const auto shown = platform::ParseTypedNumber(platform::FormatTenths(tenths, ","));
    Require(shown && NearestEven(*shown * 10) == tenths);
}

// Any file, any section and key: the value text, when found, never comes from nowhere.
void FuzzIniText(const std::string& file, const std::string& section, const std::string& key) {
    const auto text =
        platform::IniValueText(QByteArray::fromStdString(file), QString::fromStdString(section),
                               QString::fromStdString(key));
    Require(!text || file.find('=') != std::string::npos);
}

// Any file, section, key and value: the value a save writes reads back, and the file keeps
// every other line (a new key adds at most a blank line, a header and its own line). A file
// that cannot take the key is refused, never changed; without quotes or backslashes none is.
void FuzzIniWrite(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value, const std::string& otherKey) {
    const QByteArray before = QByteArray::fromStdString(file);
    const QString sectionText = QString::fromStdString(section);
    const QString keyText = QString::fromStdString(key);
    const QString valueText = QString::fromStdString(value);
    const auto after = platform::IniTextWithValue(before, sectionText, keyText, valueText);
    if (!after) {
        Require(keyText.isEmpty() || file.find_first_of("\"\\") != std::string::npos);
        return;
    }
    Require(!keyText.isEmpty());
    Require(platform::IniValueText(*after, sectionText, keyText) == valueText);

    // The lines of a text at any line end, after its byte order mark.
    const auto lines = [](const QByteArray& text) {
        std::vector<QByteArrayView> found;
        qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        for (qsizetype i = start; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
                if (i < text.size() || start < i) {
                    found.push_back(QByteArrayView(text).sliced(start, i - start));
                }
                if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
                    ++i;
                }
                start = i + 1;
            }
        }
        return found;
    };
    const auto old = lines(before);
    const auto now = lines(*after);
    std::size_t same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same]) {
        ++same;
    }
    std::size_t sameAtEnd = 0;
    while (sameAtEnd < old.size() - same && sameAtEnd < now.size() - same &&
           old[old.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd]) {
        ++sameAtEnd;
    }
    const std::size_t removed = old.size() - same - sameAtEnd;
    const std::size_t added = now.size() - same - sameAtEnd;
    if (platform::IniValueText(before, sectionText, keyText)) {
        Require(added <= 1); // the entry's own line, its value replaced
    } else {
        Require(removed == 0 && added <= 3);
    }

    // A second key saved after it leaves it as it was.
    const QString otherText = QString::fromStdString(otherKey);
    if (otherText != keyText) {
        if (const auto again =
                platform::IniTextWithValue(*after, sectionText, otherText, valueText + u'2')) {
            Require(platform::IniValueText(*again, sectionText, keyText) == valueText);
        }
    }
}

// The settings window's readers and the status letters it reads: any reply reads into what
// the window can show, a letter group names only a letter that stands in the reply, and a point
// that cannot be read is stored as not read, its values unknown.
void FuzzSettingsReplies(const std::string& value, int index) {
    using namespace settings;
    const int tenths = ThresholdTenths(value);
    Require(!HasDisabledMark(value) || tenths == -5);
    const auto address = AddressFromReply(value);
    Require(!address || (*address >= 0 && *address <= 31));
    if (const auto mode = TempCompModeOf(value)) {
        Require(HasLetter(value, *mode));
    }
    if (const auto beeper = BeeperSettingOf(value)) {
        Require(HasLetter(value, *beeper));
    }
    if (const auto state = OperatingStateOf(value)) {
        Require(HasLetter(value, *state));
    }

    TempCompPoint point{1.5f, 7};
    if (!ReadTempCompPoint(value, point)) {
        Require(point.NotRead && point.Comp == 0 && point.Temp == 0);
    } else {
        Require(!point.NotRead);
    }
    point = {1.5f, 7};
    const bool classOneRead = ReadClassOneTempCompPoint(value, index % kTempCompPoints, point);
    Require(point.NotRead == !classOneRead);
    Require(point.Temp == ClassOneTemperature(index % kTempCompPoints));
    RFLevelPoint level{1.5f, 7};
    if (ReadRFLevelPoint(value, level)) {
        Require(!level.NotRead &&
                ((level.Level >= 0 && level.Level <= 255) || level.Level == kPointOff));
    } else {
        Require(level.NotRead && level.Level == 0 && level.Volts == 0);
    }
    PiNPoint pin{7, 7};
    const bool pinRead = ReadPiNPoint(value, index % kPiNPoints, pin);
    Require(pin.AttenLevel == index % kPiNPoints && pin.NotRead == !pinRead);
    Require(pinRead || pin.DAC == 0);
}

// A line is 79 characters of text without a control byte and its check character.
bool IsSnapshotLine(std::string_view line) {
    if (line.size() != snapshot::kLineTextLength + 1) {
        return false;
    }
    const std::string_view text = line.substr(0, snapshot::kLineTextLength);
    for (const unsigned char c : text) {
        if (c < 32 || c == 127) {
            return false;
        }
    }
    return line.back() == ChecksumChar(text);
}

// The snapshot's pieces from any text: lines of their promised form, the code page's bytes, the
// alarm lists and the offered file name.
void FuzzSnapshotFormat(const std::string& bytes, bool latched) {
    const std::string line = snapshot::FormatSnapshotLine(bytes);
    Require(IsSnapshotLine(line));
    for (std::size_t i = 0; i < snapshot::kLineTextLength; ++i) {
        const auto c = static_cast<unsigned char>(i < bytes.size() ? bytes[i] : ' ');
        Require(line[i] == (c < 32 || c == 127 ? '?' : char(c)));
    }

    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()),
                                            qsizetype(bytes.size() / 2));
    Require(snapshot::ToWindows1252(text).size() <= std::size_t(text.size()));

    snapshot::AlarmNameList names;
    for (int i = 0; i < kAlarmCount; ++i) {
        names[std::size_t(i)] = "NAME" + std::to_string(i);
    }
    const std::vector<std::string> lines =
        snapshot::AlarmListLines(bytes, "[active alarms] ", latched, names);
    std::size_t count = 0;
    for (int i = 0; i < kAlarmCount; ++i) {
        count += bytes.find(AlarmLetter(i, latched)) != std::string::npos ? 1 : 0;
    }
    Require(lines.size() == std::max<std::size_t>(1, (count + 2) / 3));
    for (const std::string& each : lines) {
        Require(each.rfind("[active alarms] ", 0) == 0);
    }

    const QString name = snapshot::DefaultFileName(text);
    Require(name.size() <= snapshot::kFileNameLength + 1);
}

// A snapshot in memory; the disk fails at a chosen line, or never.
class MemorySink final : public snapshot::SnapshotSink {
public:
    MemorySink(bool opens, int failAt) : opens_(opens), failAt_(failAt) {}
    bool Open() override { return open_ = opens_; }
    bool WriteLine(std::string_view bytes) override {
        if (!open_ || int(Lines.size()) == failAt_) {
            Refused = true;
            return false;
        }
        Lines.emplace_back(bytes);
        return true;
    }
    bool Close() override { return std::exchange(open_, false); }
    std::vector<std::string> Lines;
    bool Refused = false; // a write failed

private:
    bool opens_;
    int failAt_;
    bool open_ = false;
};

// A whole snapshot of any device over any replies: every line but the end marker has its form and
// the header comes first. A writer that fails says so once, and ends the file with the marker
// unless the disk failed; one that succeeds wrote a whole file.
void FuzzSnapshot(FuzzedDataProvider& input) {
    platform::FakeCounter counter(1'000'000); // the items' pauses on virtual time
    platform::SetCounterForTest(&counter);
    int messages = 0;
    widgets::SetMessageHookForTest(
        [&messages](widgets::MessageIcon, const QString&, const QString&) { ++messages; });

    snapshot::SnapshotDevice device;
    device.DeviceType = input.ConsumeIntegralInRange<int16_t>(UnknownSSPA, RedundancyController);
    device.FirmwareClass = input.ConsumeIntegralInRange<int16_t>(1, 3);
    device.HardwarePlatform = input.ConsumeIntegralInRange<int16_t>(1, 4);
    device.SingleModule = input.ConsumeBool();
    device.KBand = input.ConsumeBool();
    const bool opens = input.ConsumeIntegralInRange<int>(0, 15) != 0;
    MemorySink sink(opens, input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(0, 80) : -1);
    snapshot::SnapshotJob job;
    job.Sink = &sink;
    job.Device = device;
    job.AlarmNames = snapshot::AlarmNamesFor(
        {device.DeviceType, device.HardwarePlatform, device.KBand, device.SingleModule});
    job.Description = QString::fromUtf8(input.ConsumeRandomLengthString(60));
    job.Clock = [] { return QDateTime(QDate(2026, 12, 29), QTime(10, 0, 0)); };
    // As SendCommand answers: a reply that holds the text asked for and fits, or a failure.
    job.Exchange = [&input](const std::string&, std::string& reply, uint8_t longest,
                            const std::string& expected) {
        if (input.remaining_bytes() == 0 || !input.ConsumeBool()) {
            return false;
        }
        reply = input.ConsumeRandomLengthString(4);
        reply += input.ConsumeBool() ? expected : std::string();
        reply += input.ConsumeRandomLengthString(longest);
        reply.resize(std::min<std::size_t>(reply.size(), longest));
        return reply.find(expected) != std::string::npos;
    };
    const bool written = device.DeviceType == RedundancyController
                             ? snapshot::WriteControllerSnapshot(job)
                             : snapshot::WriteSSPASnapshot(job);

    const std::vector<std::string>& lines = sink.Lines;
    const bool marked = !lines.empty() && lines.back() == snapshot::kEndMarker;
    if (written) {
        Require(messages == 0 && !marked && !sink.Refused && lines.size() >= 3);
    } else {
        Require(messages == 1 && (marked || !opens || sink.Refused));
    }
    for (std::size_t i = 0; i + (marked ? 1 : 0) < lines.size(); ++i) {
        Require(IsSnapshotLine(lines[i]));
    }
    const char* const header[] = {"[software] Teroval v2.01", "[file description] ",
                                  "[time dd/mm/yyyy hh:mm:ss] 29/12/2026 10:00:00"};
    for (std::size_t i = 0; i < 3 && i + (marked ? 1 : 0) < lines.size(); ++i) {
        Require(lines[i].rfind(header[i], 0) == 0);
    }
    widgets::SetMessageHookForTest({});
    platform::SetCounterForTest(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange<int>(0, 10)) {
    case 0: {
        const int address = input.ConsumeIntegralInRange<int>(0, 31);
        const std::string expected = input.ConsumeRandomLengthString(8);
        FuzzReplyFrame(input.ConsumeRemainingBytesAsString(), address, expected);
        break;
    }
    case 1: {
        const int decimals = input.ConsumeIntegralInRange<int>(0, 3);
        FuzzNumbers(input.ConsumeRemainingBytesAsString(), decimals);
        break;
    }
    case 2:
        FuzzAlarmLetters(input.ConsumeRemainingBytesAsString());
        break;
    case 3: {
        const int frameLength = input.ConsumeIntegralInRange<int>(4, 259);
        FuzzLineSettings(input.ConsumeRemainingBytesAsString(), frameLength);
        break;
    }
    case 4: {
        const auto low = input.ConsumeIntegral<int32_t>();
        const auto high = input.ConsumeIntegral<int32_t>();
        const int tenths = input.ConsumeIntegralInRange<int>(-1'000'000, 1'000'000);
        FuzzStoredValues(input.ConsumeRemainingBytesAsString(), low, high, tenths);
        break;
    }
    case 5: {
        const std::string section = input.ConsumeRandomLengthString(16);
        const std::string key = input.ConsumeRandomLengthString(16);
        FuzzIniText(input.ConsumeRemainingBytesAsString(), section, key);
        break;
    }
    case 6: {
        const std::string section = input.ConsumeRandomLengthString(16);
        const std::string key = input.ConsumeRandomLengthString(16);
        const std::string otherKey = input.ConsumeRandomLengthString(16);
        const std::string value = input.ConsumeRandomLengthString(64);
        FuzzIniWrite(input.ConsumeRemainingBytesAsString(), section, key, value, otherKey);
        break;
    }
    case 7: {
        const int index = input.ConsumeIntegralInRange<int>(0, 255);
        FuzzSettingsReplies(input.ConsumeRemainingBytesAsString(), index);
        break;
    }
    case 8: {
        const bool latched = input.ConsumeBool();
        FuzzSnapshotFormat(input.ConsumeRemainingBytesAsString(), latched);
        break;
    }
    case 9:
        FuzzSnapshot(input);
        break;
    default:
        FuzzExchange(input);
        break;
    }
    return 0;
}

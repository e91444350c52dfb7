// Any bytes from the line or any reply text, and any settings file or stored value (the user
// may edit the file), must be read without a crash, a hang or a read out of bounds, and the
// readings must keep their own promises.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "link/CommandCatalogue.h"
#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "platform/IniText.h"
#include "platform/LineSettings.h"
#include "platform/StoredValues.h"
#include "widgets/NumberText.h"

#include <QByteArray>
#include <QString>

// Qt's libraries keep no frame pointers, so the fast unwinder reads stack data as return
// addresses in every allocation made inside Qt, and each such trace is new to the sanitizer's
// stack depot, which never lets one go: 100 MB a minute. The slow unwinder gives true traces;
// eight frames of each keep it fast enough.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0:malloc_context_size=8";
}

using namespace SSPA_Public;

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void FuzzReplyFrame(const std::string& received, int address, const std::string& expected) {
    std::string reply;
    if (CheckReplyFrame(received, address, expected, reply) != FrameCheck::Ok) {
        return;
    }
    Require(received.front() == '{' && received.back() == '}');
    Require(received.find(expected) != std::string::npos);
    Require(address == 0 || received[1] == AddressChar(address));
    if (received.size() >= 4) {
        // a frame that passes is exactly the frame its address and text build
        Require(BuildFrame(AddressFromChar(received[1]), reply) == received);
    } else {
        Require(reply.empty());
    }
}

void FuzzNumbers(const std::string& text, int decimals) {
    const double value = LeadingNumber(text);
    Require(std::isfinite(value));
    double whole = 0;
    if (WholeTextNumber(text, whole)) {
        Require(whole == value);
    }
    int16_t small = 0;
    WholeTextInt16(text, small);
    NearestEven(value * 10);

    const std::string shown = FormatNumber(value, decimals, true);
    const std::string bare = FormatNumber(value, decimals, false);
    Require(shown.find_first_not_of("-.0123456789") == std::string::npos);
    Require(shown[0] != '-' || LeadingNumber(shown) != 0); // never "-0.0"
    Require(bare.empty() || bare[0] != '0' || bare.size() == 1);
    if (std::fabs(value) < 1e12) {
        const double step = std::pow(10.0, -decimals);
        const double tolerance = step / 2 + std::fabs(value) * 1e-14;
        Require(std::fabs(LeadingNumber(shown) - value) <= tolerance);
        Require(LeadingNumber(bare) == LeadingNumber(shown));
    }

    const float single = static_cast<float>(value);
    if (std::isfinite(single)) {
        const std::string command = SignedNumberText(single);
        Require(command.size() >= 2 && (command[0] == ' ' || command[0] == '-'));
        Require(command.find_first_not_of(" -.0123456789") == std::string::npos);
        const double back = LeadingNumber(command);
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
    DeviceAddress = input.ConsumeIntegralInRange<uint8_t>(0, 31);
    const auto attempts = input.ConsumeIntegralInRange<uint8_t>(0, 3);
    const auto maxReplyLen = input.ConsumeIntegral<uint8_t>();
    const std::string expected = input.ConsumeRandomLengthString(8);
    for (int i = 0; i < attempts && input.remaining_bytes() > 0; ++i) {
        port.QueueReply(input.ConsumeRandomLengthString(300),
                        input.ConsumeIntegralInRange<int>(0, 2500) / 1000.0);
    }
    std::string reply;
    const bool ok = SendCommand("CT?", reply, attempts, maxReplyLen, expected);
    Require(ok != LinkFailed);
    Require(!ok || reply.size() <= std::size_t{maxReplyLen});
    AttachPort(nullptr);
    platform::SetCounterForTest(nullptr);
}

// A settings text the port takes reads back in its own form, and the transmit time keeps RTS
// up until the last bit of any frame has left.
void FuzzLineSettings(const std::string& text, int frameLength) {
    const auto line = platform::ParseLineSettings(text);
    const double transmit = TransmitSeconds(text, frameLength);
    Require(std::isfinite(transmit) && transmit >= 0.01);
    if (!line) {
        return;
    }
    const std::string own = platform::LineSettingsText(*line);
    Require(own.size() == text.size());
    const auto again = platform::ParseLineSettings(own);
    Require(again && platform::LineSettingsText(*again) == own);
    const int bits = 1 + line->DataBits + (line->Parity == 'n' ? 0 : 1) + line->StopBits;
    Require(transmit - 0.002 >= double(bits) * frameLength / line->DataRate);
}

// The stored-value readers agree with each other; a typed number is a stored one with either
// point; tenths read back as shown.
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
        Require(ParseTypedNumber(text) == number);
    }
    const auto shown = ParseTypedNumber(FormatTenths(tenths, ","));
    Require(shown && NearestEven(*shown * 10) == tenths);
}

// Any file, any section and key: the value text, when found, never comes from nowhere.
void FuzzIniText(const std::string& file, const std::string& section, const std::string& key) {
    const auto text =
        platform::IniValueText(QByteArray::fromStdString(file), QString::fromStdString(section),
                               QString::fromStdString(key));
    Require(!text || file.find('=') != std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange<int>(0, 6)) {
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
    default:
        FuzzExchange(input);
        break;
    }
    return 0;
}

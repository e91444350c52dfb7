/*
 * Turns the text of device replies into thresholds, addresses and table points. The four point
 * readers share one contract: they overwrite the point on every path, return true for a value or a
 * disabled point, and return false with the point's last field set when the text does not fit. No
 * state is kept between calls.
 */
#include "settings/SettingsReplies.h"

#include "link/CommandCatalogue.h"

#include <algorithm>
#include <limits>

using namespace SSPA_Public;

namespace settings {
namespace {

constexpr int kThresholdOff = -5;
constexpr int kLowestLevel = 0;
constexpr int kHighestLevel = 255;

// Returns false so that a reader can mark the point and fail in one statement; the temperature is
// kept for the caller.
bool MarkNotRead(TempCompPoint& point, int16_t temp) {
    point = {0, temp, true};
    return false;
}

} // namespace

int ThresholdTenths(std::string_view value) {
    if (HasDisabledMark(value)) {
        return kThresholdOff;
    }
    // Scaling comes before rounding, so "12.34" becomes 123. The clamp works on 64 bits, before
    // the cast to int could lose the high part.
    const int64_t tenths = NearestEven(LeadingNumber(value) * 10);
    return int(std::clamp<int64_t>(tenths, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

std::optional<int> AddressFromReply(std::string_view value) {
    if (value.empty()) {
        return std::nullopt;
    }
    // Only the first character counts. The empty check above must stay ahead of front(), which is
    // undefined on an empty view.
    const int address = AddressFromChar(value.front());
    if (address < 0 || address > 31) {
        return std::nullopt;
    }
    return address;
}

bool ReadTempCompPoint(std::string_view afterName, TempCompPoint& point) {
    if (afterName.substr(0, 2) == "=D") {
        point = {float(kPointOff), 0};
        return true;
    }
    if (afterName.empty() || afterName.front() != '.') {
        return MarkNotRead(point, 0);
    }
    const std::string_view rest = afterName.substr(1);
    const size_t equals = rest.find('=');
    int16_t temp = 0;
    // Expects ".25=1.5", giving value 1.5 at temperature 25. The npos test goes first, since
    // substr would otherwise take the whole rest as the temperature.
    if (equals == std::string_view::npos || !WholeTextInt16(rest.substr(0, equals), temp)) {
        return MarkNotRead(point, 0);
    }
    point = {HasDisabledMark(rest) ? float(kPointOff)
                                   : float(LeadingNumber(rest.substr(equals + 1))),
             temp};
    return true;
}

bool ReadClassOneTempCompPoint(std::string_view reply, int index, TempCompPoint& point) {
    const auto temp = int16_t(ClassOneTemperature(index));
    if (reply.find("=D") != std::string_view::npos) {
        point = {float(kPointOff), temp};
        return true;
    }
    // The value starts after a five-character name and "=". The size test guards reply[5] and also
    // keeps substr(6) from throwing; the temperature comes from index, not from the reply.
    if (reply.size() >= 6 && reply[5] == '=') {
        point = {float(LeadingNumber(reply.substr(6))), temp};
        return true;
    }
    return MarkNotRead(point, temp);
}

bool ReadRFLevelPoint(std::string_view afterEquals, RFLevelPoint& point) {
    const RFLevelPoint notRead{0, 0, true};
    if (HasDisabledMark(afterEquals)) {
        point = {float(kPointOff), kPointOff};
        return true;
    }
    // Without a "P" the level is read from the start, as the snapshot reads it.
    const size_t p = afterEquals.find('P');
    const size_t levelStart = p == std::string_view::npos ? 0 : p + 1;
    const size_t v = afterEquals.find('V');
    // In "P128V3.2" the level is 128 and the value 3.2. A "V" ahead of the "P" must be refused,
    // because v - levelStart would wrap around as an unsigned length.
    if (v == std::string_view::npos || v < levelStart) {
        point = notRead;
        return false;
    }
    const int64_t level =
        NearestEven(LeadingNumber(afterEquals.substr(levelStart, v - levelStart)));
    // A level outside 0 to 255 is refused, not clamped, and this check also makes the cast to
    // int16_t lossless.
    if (level < kLowestLevel || level > kHighestLevel) {
        point = notRead;
        return false;
    }
    point = {float(LeadingNumber(afterEquals.substr(v + 1))), int16_t(level)};
    return true;
}

bool ReadPiNPoint(std::string_view afterEquals, int index, PiNPoint& point) {
    // The level is the table index, not part of the reply. The cast wraps, so index must stay
    // within 0 to 255.
    const auto level = uint8_t(index);
    if (HasDisabledMark(afterEquals)) {
        point = {kPointOff, level};
        return true;
    }
    int16_t dac = 0;
    if (!WholeTextInt16(afterEquals, dac)) {
        point = {0, level, true};
        return false;
    }
    point = {dac, level};
    return true;
}

} // namespace settings

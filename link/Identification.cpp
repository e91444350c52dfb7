/*
 * Derives the device's kind, firmware class and hardware platform by searching its answers for
 * fixed marks. Each function depends on its arguments alone; FirmwareClassOf has to run before
 * HardwarePlatformOf, which takes its result.
 */
#include "link/Identification.h"

#include "link/CommandCatalogue.h"

namespace SSPA_Public {
namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

TypeIdentity TypeIdentityOf(std::string_view typeText) {
    if (Contains(typeText, "Zelm")) {
        return {RedundancyController, false, false};
    }
    struct Rule {
        std::string_view band;
        std::string_view power;
        TypeIdentity identity;
    };
    static constexpr Rule rules[] = {{"C", "60", {CBand60W, true, false}},
                                     {"C", "120", {CBand120W, true, false}},
                                     {"C", "240", {CBand240W, false, false}},
                                     {"K", "40", {KBand40W, true, true}},
                                     {"K", "80", {KBand80W, false, true}}};
    for (const Rule& rule : rules) {
        // Both parts may stand anywhere, in either order: "40W K-BAND" fails the three C rows and
        // then matches K with 40.
        if (Contains(typeText, rule.band) && Contains(typeText, rule.power)) {
            return rule.identity;
        }
    }
    return {UnknownSSPA, false, false};
}

int16_t FirmwareClassOf(std::string_view firmwareLabel) {
    const std::size_t point = firmwareLabel.find('.');
    double version = 0;
    // Excluding 0 keeps point - 1 from wrapping. "7734M-02 V6.0" has its point at index 11, so
    // "6.0" is read and the class is 2.
    if (point != std::string_view::npos && point > 0) {
        version = LeadingNumber(firmwareLabel.substr(point - 1, 4));
    }
    if (version == 6) {
        return 2;
    }
    return version > 6 ? 3 : 1;
}

int16_t HardwarePlatformOf(int16_t firmwareClass, std::string_view platformReply) {
    // The reply is not looked at in this case, so it may be empty.
    if (firmwareClass == 1) {
        return 1;
    }
    if (Contains(platformReply, "Tesk")) {
        return 2;
    }
    if (Contains(platformReply, "Vorlix")) {
        return 4;
    }
    return Contains(platformReply, "Vorl") ? 3 : 1;
}

} // namespace SSPA_Public

#pragma once

// How connecting tells what the device is from its answers: the type text to the device kind,
// the firmware label to its class, the platform text to the platform number. Plain functions;
// the console writes their results into the shared state.

#include "link/SSPA_Public.h"

#include <cstdint>
#include <string_view>

namespace SSPA_Public {

// What a type text (the "CT=" value) names. The first rule that matches wins: "Zelm" is the
// redundancy controller; then "C" with "60", "120" or "240", "K" with "40" or "80" (so
// "240W C-BAND" is not taken for 40 W of band K); anything else an SSPA of unknown type. The
// controller's rule tells nothing of modules or band: both are false here, and connecting
// leaves the shared state's own values.
struct TypeIdentity {
    DeviceTypeCode Type = UnknownSSPA;
    bool SingleModule = false;
    bool KBand = false;
};
TypeIdentity TypeIdentityOf(std::string_view typeText);

// The class of a firmware label ("7734M-02 V6.0"): the number read from the four characters
// that begin one before the label's first "."; 6 is class 2, above 6 class 3, anything else
// (a label without a "." after its first character too) class 1.
int16_t FirmwareClassOf(std::string_view firmwareLabel);

// The hardware platform: 1 for firmware class 1, which is not asked; otherwise from the reply
// to "CH?": "Tesk" 2, "Vorlix" 4, then "Vorl" 3 (which "Vorlix" holds), none of them 1.
int16_t HardwarePlatformOf(int16_t firmwareClass, std::string_view platformReply);

} // namespace SSPA_Public

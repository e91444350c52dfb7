#pragma once

// What each alarm letter means: the lamp label of the alarms window and the snapshot name, for
// an SSPA and for the redundancy controller, with the conditions that choose variants and hide
// rows. One table; the functions below only read it.

#include <array>
#include <cstdint>
#include <string>

#include "link/SSPA_Public.h"

namespace SSPA_Public {

// When an SSPA row's lamp and label are shown.
enum class AlarmShown {
    Always,
    Never,          // no lamp at all
    Platform2Or4,   // power supply thermal / fan alarm
    Platform4CBand, // reflected level: platform 4 and types 1 to 3
    TwoModules,     // not SingleModule
    Platform2,      // the 11 V LC rail
    Platform2To4,   // CE FailSafe
};

// What picks an SSPA row's second label or snapshot name.
enum class AlarmVariant {
    None,
    KBandRail, // label only: the 9.3 V rail of a band-K SSPA
    Platform4, // label and snapshot name: the fan alarm
};

struct AlarmRow {
    int Index;
    char Letter;                  // "A" to "Z"; lower case when latched
    const char* SSPALabelName;    // nullptr: no SSPA lamp
    const char* SSPALabelText;    // nullptr when no lamp
    const char* SSPALabelVariant; // the text when Variant applies, or nullptr
    AlarmShown SSPAShown;
    const char* SSPASnapshotName;
    const char* SSPASnapshotVariant; // the name when Variant is Platform4, or nullptr
    AlarmVariant Variant;
    const char* ControllerLabelName; // nullptr: no controller lamp
    const char* ControllerLabelText;
    const char* ControllerSnapshotName;
};

inline constexpr const char* UnknownAlarmName = "#UNKNOWN";

extern const std::array<AlarmRow, kAlarmCount> AlarmCatalogue;

// The device conditions the catalogue depends on.
struct AlarmConditions {
    int16_t DeviceType = UnknownSSPA;
    int16_t HardwarePlatform = 0;
    bool KBand = false;
    bool SingleModule = false;
};
// The conditions as the shared device state holds them now.
AlarmConditions CurrentAlarmConditions();

// The alarm letter of index 0 to 25, upper case (active) or lower case (latched).
char AlarmLetter(int index, bool latched = false);

// Whether the alarms window has a lamp element for the index (false outside 0 to 25).
bool HasSSPALamp(int index);
bool HasControllerLamp(int index);

// The SSPA label text with its variant; empty when the index has no SSPA lamp.
std::string SSPALabelText(int index, const AlarmConditions& conditions);
std::string SSPALabelText(int index);

// Whether the SSPA lamp and label of the index are shown.
bool SSPARowShown(int index, const AlarmConditions& conditions);
bool SSPARowShown(int index);

// The snapshot name for the device kind (controller for DeviceType 6); "#UNKNOWN" for an index
// without a meaning or outside 0 to 25.
std::string AlarmSnapshotName(int index, const AlarmConditions& conditions);
std::string AlarmSnapshotName(int index);

} // namespace SSPA_Public

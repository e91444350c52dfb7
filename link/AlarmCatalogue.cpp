/*
 * Answers what each alarm is called, which lamp it has and whether its row is shown, all from one
 * constant table indexed by alarm number. The lookups go through a range-checked row fetch, so a
 * bad index gives an empty, false or unknown-name answer; only the letter is computed straight
 * from the index. Where the answer depends on the device, one overload takes the conditions
 * explicitly and a shorter one fills them in from the shared device state. The table is
 * positional: a row's place must match its number and letter, or names and letters drift apart.
 */
#include "link/AlarmCatalogue.h"

namespace SSPA_Public {
namespace {

using S = AlarmShown;
using V = AlarmVariant;

// Gives null for an index outside the table, so callers must test the result before using it. The
// pointer refers to the constant table and stays valid for the whole run.
const AlarmRow* Row(int index) {
    return index >= 0 && index < kAlarmCount ? &AlarmCatalogue[static_cast<std::size_t>(index)]
                                             : nullptr;
}

// Tells whether a row's alternative wording fits this device. A row without a condition falls out
// of the switch to false and keeps its normal wording.
bool VariantApplies(AlarmVariant variant, const AlarmConditions& c) {
    switch (variant) {
    case AlarmVariant::KBandRail:
        return c.KBand;
    case AlarmVariant::Platform4:
        return c.HardwarePlatform == 4;
    case AlarmVariant::None:
        break;
    }
    return false;
}

} // namespace

// clang-format off
const std::array<AlarmRow, kAlarmCount> AlarmCatalogue{{
    {0,  'A', "lbl5L",         "5V rail low",              nullptr,          S::Always,         "5V_RAIL_LOW",             nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {1,  'B', "lbl5H",         "5V rail high",             nullptr,          S::Always,         "5V_RAIL_HIGH",            nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {2,  'C', "lbl11L",        "11V rail low",             "9.3V rail low",  S::Always,         "11V_RAIL_LOW",            nullptr,     V::KBandRail, nullptr,          nullptr,        "#UNKNOWN"},
    {3,  'D', "lbl11H",        "11V rail high",            "9.3V rail high", S::Always,         "11V_RAIL_HIGH",           nullptr,     V::KBandRail, nullptr,          nullptr,        "#UNKNOWN"},
    {4,  'E', "lblEEPROM",     "EEPROM/Configuration",     nullptr,          S::Always,         "EEPROM",                  nullptr,     V::None,      "lblZelmEEPROM",  "EEPROM",       "EEPROM"},
    {5,  'F', "lbl14L",        "14V rail low",             nullptr,          S::Always,         "14V_RAIL_LOW",            nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {6,  'G', "lbl14H",        "14V rail high",            nullptr,          S::Always,         "14V_RAIL_HIGH",           nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {7,  'H', "lblPSThermal",  "Power Supply Thermal",     "Fan Alarm",      S::Platform2Or4,   "PS_THERMAL",              "FAN_ALARM", V::Platform4, nullptr,          nullptr,        "#UNKNOWN"},
    {8,  'I', "lblInternal",   "Internal Processor Error", nullptr,          S::Always,         "INTERNAL",                nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {9,  'J', "lbl10L",        "-10V rail low",            nullptr,          S::Always,         "-10V_RAIL_LOW",           nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {10, 'K', "lbl10H",        "-10V rail high",           nullptr,          S::Always,         "-10V_RAIL_HIGH",          nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {11, 'L', "lblRFL",        "RF Level low",             nullptr,          S::Always,         "RF_LEVEL_LOW",            nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {12, 'M', "lblRFH",        "RF Level high",            nullptr,          S::Always,         "RF_LEVEL_HIGH",           nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {13, 'N', "lblReflectedH", "Reflected Level high",     nullptr,          S::Platform4CBand, "REFLECTED_RF_LEVEL_HIGH", nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {14, 'O', "lblDriverAmp",  "Driver Amp Fail",          nullptr,          S::Always,         "DRIVER_AMP_FAIL",         nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {15, 'P', "lblPowerAmp1",  "Power Amp 1 Fail",         nullptr,          S::Always,         "POWER_AMP1_FAIL",         nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {16, 'Q', "lblPowerAmp2",  "Power Amp 2 Fail",         nullptr,          S::TwoModules,     "POWER_AMP2_FAIL",         nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {17, 'R', "lbl11LCL",      "11V LC rail low",          nullptr,          S::Platform2,      "11VLC_RAIL_LOW",          nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {18, 'S', "lbl11LCH",      "11V LC rail high",         nullptr,          S::Platform2,      "11VLC_RAIL_HIGH",         nullptr,     V::None,      "lblZelmSystem",  "System/Startup", "SYSTEM"},
    {19, 'T', "lblTemp1H",     "Over Temp Amp 1",          nullptr,          S::Always,         "OVER_TEMP_AMP1",          nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {20, 'U', "lblTemp2H",     "Over Temp Amp 2",          nullptr,          S::TwoModules,     "OVER_TEMP_AMP2",          nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {21, 'V', nullptr,         nullptr,                    nullptr,          S::Never,          "#UNKNOWN",                nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {22, 'W', nullptr,         nullptr,                    nullptr,          S::Never,          "#UNKNOWN",                nullptr,     V::None,      "lblZelmWGuide1", "Waveguide 1",  "WAVEGUIDE_1"},
    {23, 'X', "lblAux",        "Auxiliary",                nullptr,          S::Always,         "AUXILIARY",               nullptr,     V::None,      "lblZelmWGuide2", "Waveguide 2",  "WAVEGUIDE_2"},
    {24, 'Y', "lblCEFailSafe", "CE FailSafe",              nullptr,          S::Platform2To4,   "CE_FAILSAFE",             nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
    {25, 'Z', "lblSimulated",  "Simulated",                nullptr,          S::Always,         "SIMULATED",               nullptr,     V::None,      nullptr,          nullptr,        "#UNKNOWN"},
}};
// clang-format on

AlarmConditions CurrentAlarmConditions() {
    // The values are positional and must follow the field order of AlarmConditions. They are read
    // afresh on each call, so answers follow a change of device at once.
    return AlarmConditions{DeviceType, HardwarePlatform, KBand, SingleModule};
}

// Index 7 gives 'H' when active and 'h' when latched. The index must be 0 to 25, since nothing
// here limits it: 26 would give '['.
char AlarmLetter(int index, bool latched) {
    return static_cast<char>((latched ? 'a' : 'A') + index);
}

// Depends on the table alone, not on the connected device: a row may have a lamp here and still be
// hidden by SSPARowShown. Rows 21 and 22 have none.
bool HasSSPALamp(int index) {
    const AlarmRow* row = Row(index);
    return row && row->SSPALabelName;
}

// True only for rows 4, 18, 22 and 23. Row 4 has a lamp of both kinds, so this is not the opposite
// of HasSSPALamp.
bool HasControllerLamp(int index) {
    const AlarmRow* row = Row(index);
    return row && row->ControllerLabelName;
}

// Empty means no such row or a row without a label. The text is given whether or not the row is
// shown. Index 2 reads "9.3V rail low" with KBand set and "11V rail low" otherwise.
std::string SSPALabelText(int index, const AlarmConditions& conditions) {
    const AlarmRow* row = Row(index);
    if (!row || !row->SSPALabelText) {
        return {};
    }
    if (row->SSPALabelVariant && VariantApplies(row->Variant, conditions)) {
        return row->SSPALabelVariant;
    }
    return row->SSPALabelText;
}

std::string SSPALabelText(int index) {
    return SSPALabelText(index, CurrentAlarmConditions());
}

// Decides visibility from the row's rule. On platform 3, for example, row 24 is shown but row 7 is
// not, because its rule takes platforms 2 and 4 only.
bool SSPARowShown(int index, const AlarmConditions& c) {
    const AlarmRow* row = Row(index);
    if (!row) {
        return false;
    }
    switch (row->SSPAShown) {
    case AlarmShown::Always:
        return true;
    case AlarmShown::Never:
        return false;
    case AlarmShown::Platform2Or4:
        return c.HardwarePlatform == 2 || c.HardwarePlatform == 4;
    case AlarmShown::Platform4CBand:
        // The range test relies on the C-band device types being numbered consecutively from
        // CBand60W to CBand240W; a type inserted between them would count as C-band too.
        return c.HardwarePlatform == 4 && c.DeviceType >= CBand60W && c.DeviceType <= CBand240W;
    case AlarmShown::TwoModules:
        return !c.SingleModule;
    case AlarmShown::Platform2:
        return c.HardwarePlatform == 2;
    case AlarmShown::Platform2To4:
        return c.HardwarePlatform >= 2 && c.HardwarePlatform <= 4;
    }
    // Reached only if the rule holds a value outside the cases above; such a row stays hidden.
    return false;
}

bool SSPARowShown(int index) {
    return SSPARowShown(index, CurrentAlarmConditions());
}

// Every row must fill both snapshot names, "#UNKNOWN" where it has none, because they are returned
// without a null test.
std::string AlarmSnapshotName(int index, const AlarmConditions& conditions) {
    const AlarmRow* row = Row(index);
    if (!row) {
        return UnknownAlarmName;
    }
    // The controller is settled first, so platform variants never reach its names: index 18 gives
    // "SYSTEM" here and "11VLC_RAIL_HIGH" for other devices.
    if (conditions.DeviceType == RedundancyController) {
        return row->ControllerSnapshotName;
    }
    // The null test matters for rows 2 and 3, which vary only on the label: with KBand set the
    // snapshot still says "11V_RAIL_LOW". Row 7 on platform 4 becomes "FAN_ALARM".
    if (row->SSPASnapshotVariant && VariantApplies(row->Variant, conditions)) {
        return row->SSPASnapshotVariant;
    }
    return row->SSPASnapshotName;
}

std::string AlarmSnapshotName(int index) {
    return AlarmSnapshotName(index, CurrentAlarmConditions());
}

} // namespace SSPA_Public

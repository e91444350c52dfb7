// The alarm table and the rule that turns an alarm reply into it; no port, no counter.

#include "link/AlarmCatalogue.h" // AlarmLetter
#include "link/SSPA_Public.h"

namespace SSPA_Public {

std::array<AlarmEntry, kAlarmCount> AlarmTable{};

void ClearAlarmTable() {
    AlarmTable.fill(AlarmEntry{});
}

void ScanAlarmTable(bool& AnyAcknowledged, bool& AnyUnacknowledged) {
    AnyAcknowledged = false;
    AnyUnacknowledged = false;
    for (const AlarmEntry& entry : AlarmTable) {
        if (!entry.Active && !entry.Latched) {
            continue;
        }
        if (entry.Acknowledged) {
            AnyAcknowledged = true;
        } else {
            AnyUnacknowledged = true;
        }
    }
}

void ApplyAlarmLetters(const std::string& letters, bool& anyActive, bool& anyLatched) {
    anyActive = false;
    anyLatched = false;
    for (int i = 0; i < kAlarmCount; ++i) {
        AlarmEntry& entry = AlarmTable[static_cast<std::size_t>(i)];
        entry.Active = false;
        entry.Latched = false;
        // the latched letter wins over its active twin
        if (letters.find(AlarmLetter(i, true)) != std::string::npos) {
            entry.Latched = true;
            anyLatched = true;
        } else if (letters.find(AlarmLetter(i)) != std::string::npos) {
            entry.Active = true;
            anyActive = true;
        } else {
            entry.Acknowledged = false;
        }
    }
}

} // namespace SSPA_Public

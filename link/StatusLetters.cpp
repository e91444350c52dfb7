/*
 * Answers what a reply says by asking whether letters or words occur in it. The group readers hand
 * FirstOf a list, and the list's order decides, not the position in the text, so reordering a list
 * changes the result when two letters of a group are present.
 */
#include "link/StatusLetters.h"

namespace SSPA_Public {

bool HasWord(std::string_view reply, std::string_view word) {
    return reply.find(word) != std::string_view::npos;
}

bool HasLetter(std::string_view value, char letter) {
    return value.find(letter) != std::string_view::npos;
}

CommsMode CommsModeOf(std::string_view statusLetters) {
    // REM is the fallback and must stay out of the list: its value 0 is no letter, and FirstOf
    // would search for a null character.
    return FirstOf(statusLetters, {CommsMode::LLO, CommsMode::RLO}).value_or(CommsMode::REM);
}

std::optional<OperatingStateCode> OperatingStateOf(std::string_view statusLetters) {
    return FirstOf(statusLetters, {OperatingStateCode::Online, OperatingStateCode::Standby,
                                   OperatingStateCode::Maintenance});
}

std::optional<RFUserSetting> RFUserSettingOf(std::string_view statusLetters) {
    return FirstOf(statusLetters, {RFUserSetting::On, RFUserSetting::Muted});
}

std::optional<TempCompMode> TempCompModeOf(std::string_view statusLetters) {
    // "HU" gives Off, since U is tried before H.
    return FirstOf(statusLetters,
                   {TempCompMode::On, TempCompMode::Off, TempCompMode::Max, TempCompMode::Min});
}

std::optional<BeeperSetting> BeeperSettingOf(std::string_view statusLetters) {
    return FirstOf(statusLetters, {BeeperSetting::On, BeeperSetting::Off});
}

std::optional<EEPROMStorage> EEPROMStorageOf(std::string_view statusLetters) {
    return FirstOf(statusLetters, {EEPROMStorage::On, EEPROMStorage::Off});
}

std::optional<ControllerMode> ControllerModeOf(std::string_view statusLetters) {
    return FirstOf(statusLetters, {ControllerMode::Automatic, ControllerMode::Manual});
}

std::optional<ControllerConfig> ControllerConfigOf(std::string_view value) {
    return FirstOf(value, {ControllerConfig::OneToOne, ControllerConfig::OneToTwo});
}

std::optional<PathPriority> PathPriorityOf(std::string_view value) {
    return FirstOf(value, {PathPriority::None, PathPriority::PathA, PathPriority::PathB});
}

bool SSPAOnline(std::string_view onlineSet, int sspa) {
    // Checked before the digit is formed: 2 becomes '2', but 10 would become ':'.
    if (sspa < 1 || sspa > 3) {
        return false;
    }
    return HasLetter(onlineSet, static_cast<char>('0' + sspa));
}

} // namespace SSPA_Public

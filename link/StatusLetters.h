#pragma once

// The letters of the device's replies and what they mean: the status letters of an "S=" reply
// by group, and the letters, digits and words of the other replies the windows read. Each group
// is an enum whose values are its letters, so what a sender sends is what a reader tests. A
// letter counts anywhere in a value, case-sensitively; which letter of a group wins when two
// stand there is each reader's order: the readers here test a group in the order it is listed,
// and a reader with an order of its own names it with FirstOf.

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace SSPA_Public {

// The status letters, in the reply to "S?", to every "S=" setting and to "LLO" and "REM". The
// same letter means different things to the two device kinds ("A", "M").
// Both kinds: neither lockout letter is remote (REM), which has no letter of its own.
enum class CommsMode : char { REM = 0, LLO = 'Y', RLO = 'Z' };
// SSPA.
enum class OperatingStateCode : char { Online = 'O', Standby = 'S', Maintenance = 'M' };
enum class RFUserSetting : char { On = 'T', Muted = 'X' };
enum class RFMuteCause : char { DirectIO = 'D', ModuleFail = 'B' };
enum class TempCompMode : char { On = 'C', Off = 'U', Max = 'H', Min = 'L' };
enum class BeeperSetting : char { On = 'A', Off = 'Q' };
enum class EEPROMStorage : char { On = 'R', Off = 'F' };
// Redundancy controller.
enum class ControllerMode : char { Automatic = 'A', Manual = 'M' };

// The redundancy controller's "CM=", "CP=", "PA=" and "PB=" values, and the SSPA's "TX=".
enum class ControllerConfig : char { OneToOne = '1', OneToTwo = '2' };
enum class PathPriority : char { None = 'N', PathA = 'A', PathB = 'B' };
enum class PathSelection : char { SSPA1 = '1', SSPA2 = '2', SSPA3 = '3', Unknown = '?' };
enum class ConverterType : char { Maker = '1', Generic = '0' };

// The words of the replies to "CS?", "CA?", "CX?" and "CF?" and of their settings' echoes. They
// are looked for anywhere in the whole reply, whose prefix holds none of them.
inline constexpr std::string_view kAmpShutdownOffWord = "OFF";
inline constexpr std::string_view kAlarmStyleLatchedWord = "LATCHED";
inline constexpr std::string_view kAlarmStyleFleetingWord = "FLEETING";
inline constexpr std::string_view kAuxAlarmSenseLowWord = "LOW";
inline constexpr std::string_view kFanControlOffWord = "OFF"; // the fan always on
bool HasWord(std::string_view reply, std::string_view word);

template <class Group>
concept LetterGroup = std::is_enum_v<Group> && std::same_as < std::underlying_type_t<Group>,
char > ;

// A letter or digit anywhere in a reply value (case-sensitive).
bool HasLetter(std::string_view value, char letter);
template <LetterGroup Group> bool HasLetter(std::string_view value, Group letter) {
    return HasLetter(value, static_cast<char>(letter));
}

template <LetterGroup Group> constexpr char LetterOf(Group letter) {
    return static_cast<char>(letter);
}
// The letter as command text: "S=" + LetterText(OperatingStateCode::Online).
template <LetterGroup Group> std::string LetterText(Group letter) {
    return std::string(1, LetterOf(letter));
}

// The first of the meanings, in the order given, whose letter stands in the value.
template <LetterGroup Group>
std::optional<Group> FirstOf(std::string_view value, std::initializer_list<Group> order) {
    for (const Group meaning : order) {
        if (HasLetter(value, meaning)) {
            return meaning;
        }
    }
    return std::nullopt;
}

// Each group read in the order it is listed above; nothing when no letter of it stands there.
CommsMode CommsModeOf(std::string_view statusLetters); // "Y" before "Z"; neither is remote
std::optional<OperatingStateCode> OperatingStateOf(std::string_view statusLetters);
std::optional<RFUserSetting> RFUserSettingOf(std::string_view statusLetters);
std::optional<TempCompMode> TempCompModeOf(std::string_view statusLetters);
std::optional<BeeperSetting> BeeperSettingOf(std::string_view statusLetters);
std::optional<EEPROMStorage> EEPROMStorageOf(std::string_view statusLetters);
std::optional<ControllerMode> ControllerModeOf(std::string_view statusLetters);
std::optional<ControllerConfig> ControllerConfigOf(std::string_view value);
std::optional<PathPriority> PathPriorityOf(std::string_view value);

// Whether SSPA 1 to 3 is listed in the "O=" reply's set of online SSPAs (its digits).
bool SSPAOnline(std::string_view onlineSet, int sspa);

} // namespace SSPA_Public

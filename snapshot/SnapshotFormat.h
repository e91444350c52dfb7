#pragma once

// The snapshot file's form, which other tools read and check line by line: lines of 79
// characters of text and a check character, Windows-1252 bytes, the header's time, the
// alarm-list lines, and what the description may hold.

#include "link/AlarmCatalogue.h"
#include "link/SSPA_Public.h"

#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class QDateTime;

namespace snapshot {

inline constexpr std::size_t kLineTextLength = 79;
inline constexpr const char* kLineEnd = "\r\n";
// Ends a file whose writing failed: alone on its line, no blanks, no check character.
inline constexpr const char* kEndMarker = "#ERROR: FILE MAY BE INCOMPLETE";
// "°" in Windows-1252.
inline constexpr char kDegree = '\xB0';

// The 80-character line: the text's first 79 characters, padded with blanks, and the check
// character over them. A byte below 32 or 127 is written as "?", so that no text (a device's
// reply) can split or shorten a line.
std::string FormatSnapshotLine(std::string_view text);

// The text as Windows-1252 bytes; a character the code page lacks becomes "?".
std::string ToWindows1252(const QString& text);

// "dd/mm/yyyy hh:mm:ss", hours 00 to 23.
std::string TimeText(const QDateTime& time);

using AlarmNameList = std::array<std::string, SSPA_Public::kAlarmCount>;
// The snapshot name of each alarm index for the device the conditions describe.
AlarmNameList AlarmNamesFor(const SSPA_Public::AlarmConditions& conditions);

// The lines of one alarm list: the key and three names a line, or the key and "NONE". It lists
// the alarms whose letter stands in upper case (active), or with latched in lower case.
std::vector<std::string> AlarmListLines(std::string_view letters, const std::string& key,
                                        bool latched, const AlarmNameList& names);

inline constexpr int kDescriptionMaxLength = 50;
inline constexpr int kDescriptionMinLength = 3;
inline constexpr int kFileNameLength = 20;

// Whether a typed or pasted character is kept out of the description, which becomes part of a
// file name and of a header line: the characters a file name cannot hold or that lead out of
// the folder ("/", "\", "."), and control characters.
bool DiscardedFromDescription(char32_t character);

// The file name the save dialog offers: the description's first 20 characters, and "_" after a
// name that Windows keeps for a device ("CON", "COM1").
QString DefaultFileName(const QString& description);

} // namespace snapshot

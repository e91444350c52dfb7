/*
 * Builds the text a snapshot file is made of: fixed-width lines with a check character, the
 * header's time, the alarm lists and a suggested file name. FormatSnapshotLine counts bytes, so Qt
 * text has to pass through ToWindows1252 first, where one character becomes one byte.
 * AlarmNamesFor looks the names up once, and AlarmListLines then picks from them by the same alarm
 * index. No function keeps anything from one call to the next.
 */
#include "snapshot/SnapshotFormat.h"

#include "link/Frame.h"

#include <QDateTime>
#include <QStringList>
#include <charconv>

namespace snapshot {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t kHighSpecials[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char Windows1252Byte(char16_t character) {
    // Outside 0x80 to 0x9F the code page's bytes equal the Unicode values, so "°" (U+00B0) is byte
    // 0xB0. The rest is searched in the table: "€" (U+20AC) stands at index 0 and becomes 0x80.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<char>(character);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighSpecials[i] != 0 && kHighSpecials[i] == character) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

void AppendDigits(std::string& text, int value, int digits) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // Pads with zeros but does not cut: 7 in two digits gives "07", and a longer number is written
    // whole. The max() keeps a negative difference from turning into a huge count.
    text.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(digits - (end - buffer), 0)),
                '0');
    text.append(buffer, end);
}

} // namespace

std::string FormatSnapshotLine(std::string_view text) {
    std::string line(text.substr(0, kLineTextLength));
    line.resize(kLineTextLength, ' ');
    for (char& c : line) {
        // Through unsigned char, since a signed char would make "°" negative and the test below
        // would replace it with "?".
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) {
            c = '?';
        }
    }
    // Added last, so it covers the padding and the replaced bytes as they stand in the file.
    line += SSPA_Public::ChecksumChar(line);
    return line;
}

std::string ToWindows1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character outside the code page, one "?"
        }
        bytes += c.isSurrogate() ? '?' : Windows1252Byte(c.unicode());
    }
    return bytes;
}

std::string TimeText(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    std::string text;
    AppendDigits(text, date.day(), 2);
    text += '/';
    AppendDigits(text, date.month(), 2);
    text += '/';
    AppendDigits(text, date.year(), 4);
    text += ' ';
    AppendDigits(text, clock.hour(), 2);
    text += ':';
    AppendDigits(text, clock.minute(), 2);
    text += ':';
    AppendDigits(text, clock.second(), 2);
    return text;
}

AlarmNameList AlarmNamesFor(const SSPA_Public::AlarmConditions& conditions) {
    AlarmNameList names;
    for (int i = 0; i < SSPA_Public::kAlarmCount; ++i) {
        names[static_cast<std::size_t>(i)] = SSPA_Public::AlarmSnapshotName(i, conditions);
    }
    return names;
}

std::vector<std::string> AlarmListLines(std::string_view letters, const std::string& key,
                                        bool latched, const AlarmNameList& names) {
    std::vector<std::string> lines;
    std::string line = key;
    int count = 0;
    for (int i = 0; i < SSPA_Public::kAlarmCount; ++i) {
        if (letters.find(SSPA_Public::AlarmLetter(i, latched)) == std::string_view::npos) {
            continue;
        }
        ++count;
        line += names[static_cast<std::size_t>(i)];
        // Three names fill a line. With four alarms the first three go out here and the fourth
        // after the loop, on a second line that repeats the key.
        if (count % 3 == 0) {
            lines.push_back(line);
            line = key;
        } else {
            line += ", ";
        }
    }
    if (count == 0) {
        lines.push_back(key + "NONE");
    } else if (count % 3 != 0) {
        // Takes off the ", " that was added in expectation of another name.
        line.resize(line.size() - 2);
        lines.push_back(line);
    }
    return lines;
}

bool DiscardedFromDescription(char32_t character) {
    constexpr std::u32string_view kDiscarded = U"/\\:*?\"<>|.";
    return character < 32 || character == 127 || (character >= 0x80 && character <= 0x9F) ||
           kDiscarded.find(character) != std::u32string_view::npos;
}

QString DefaultFileName(const QString& description) {
    QString name = description.left(kFileNameLength);
    static const QStringList kReserved = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // Windows ignores trailing blanks, so "con " names the console too.
    QString bare = name;
    while (bare.endsWith(' ')) {
        bare.chop(1);
    }
    if (kReserved.contains(bare, Qt::CaseInsensitive)) {
        // Appended to the name and not to bare, so "con " becomes "con _". A longer name such as
        // "console" is left alone, because the whole name is compared.
        name += '_';
    }
    return name;
}

} // namespace snapshot

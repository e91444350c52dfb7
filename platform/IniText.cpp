#include "platform/IniText.h"

#include <algorithm>

namespace platform {
namespace {

// What the INI form counts as white space around lines, section names and keys.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

int OctalValue(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

QByteArrayView Trimmed(QByteArrayView text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsSpace(text[first])) {
        ++first;
    }
    while (last > first && IsSpace(text[last - 1])) {
        --last;
    }
    return text.sliced(first, last - first);
}

bool EqualsIgnoringCase(QByteArrayView text, const char* word) {
    qsizetype i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.size()) {
            return false;
        }
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != word[i]) {
            return false;
        }
    }
    return i == text.size();
}

// One logical line of the file.
struct Line {
    QByteArrayView text;
    qsizetype equals = -1; // the first "=" outside quotes, within text; -1 when none
};

// The next logical line from pos on, past blank lines and comment lines (";" first). It ends at
// a line break or ";" outside quotes; a backslash takes the character after it along, so an
// escaped quote or line break does not count. False at the end of the file.
bool NextLine(QByteArrayView data, qsizetype& pos, Line& line) {
    const qsizetype size = data.size();
    qsizetype start = pos;
    for (;;) {
        while (start < size && IsSpace(data[start])) {
            ++start;
        }
        if (start >= size || data[start] != ';') {
            break;
        }
        while (start < size && data[start] != '\n' && data[start] != '\r') {
            ++start;
        }
    }
    bool inQuotes = false;
    line.equals = -1;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i];
        if (c == '\\') {
            i += 2;
            if (i < size && ((data[i - 1] == '\n' && data[i] == '\r') ||
                             (data[i - 1] == '\r' && data[i] == '\n'))) {
                ++i;
            }
            continue;
        }
        if ((c == '\n' || c == '\r' || c == ';') && !inQuotes) {
            break;
        }
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '=' && !inQuotes && line.equals < 0) {
            line.equals = i - start;
        }
        ++i;
    }
    i = std::min(i, size);
    pos = i;
    line.text = data.sliced(start, i - start);
    return !line.text.isEmpty();
}

// A key or section name: "\" stands for "/", "%XX" and "%UXXXX" for one character.
QString UnescapedKey(QByteArrayView key) {
    const QString decoded = QString::fromUtf8(key);
    QString result;
    result.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size();) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits <= decoded.size()
                                ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16)
                                : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// The value after "=": blanks around it dropped unless quoted, quotes and backslash escapes
// undone, commas kept as they stand.
QString UnescapedValue(QByteArrayView value) {
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                           {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                           {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const qsizetype size = value.size();
    QString text;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype keep = 0; // trailing blanks before this length were escaped or quoted: they stay
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && IsBlank(value[i])) {
            ++i;
        }
        keep = text.size();
    };
    skipBlanks();
    while (i < size) {
        const char c = value[i];
        if (c == '\\') {
            if (++i >= size) {
                break;
            }
            const char e = value[i++];
            const auto simple = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                             [e](const char(&pair)[2]) { return pair[0] == e; });
            if (simple != std::end(kEscapes)) {
                text += QLatin1Char((*simple)[1]);
            } else if (e == 'x') {
                char16_t code = 0;
                bool any = false;
                for (; i < size && HexValue(value[i]) >= 0; ++i, any = true) {
                    code = char16_t(code * 16 + HexValue(value[i]));
                }
                if (any) {
                    text += QChar(code);
                }
            } else if (OctalValue(e) >= 0) {
                char16_t code = char16_t(OctalValue(e));
                for (; i < size && OctalValue(value[i]) >= 0; ++i) {
                    code = char16_t(code * 8 + OctalValue(value[i]));
                }
                text += QChar(code);
            } else if (e == '\n' || e == '\r') {
                // a continued line
                if (i < size && (value[i] == '\n' || value[i] == '\r') && value[i] != e) {
                    ++i;
                }
            }
            // any other escaped character is dropped
            keep = text.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
            }
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && value[end] != '\\' && value[end] != '"') {
            ++end;
        }
        text += QString::fromUtf8(value.sliced(i, end - i));
        i = end;
    }
    if (!quoted) {
        while (text.size() > keep && (text.back() == u' ' || text.back() == u'\t')) {
            text.chop(1);
        }
    }
    // The writer's own forms of a text: "@" doubled at the start, and "@String(...)" for a text
    // that holds a NUL. Every other "@" form stays as written.
    if (text.startsWith(u"@@")) {
        return text.sliced(1);
    }
    if (text.startsWith(u"@String(") && text.endsWith(u')')) {
        return text.sliced(8).chopped(1);
    }
    return text;
}

// The group a section header opens: "" for "General", else its name with a "/" after it.
QString SectionPrefix(QByteArrayView header) {
    const qsizetype close = header.indexOf(']');
    const QByteArrayView name = Trimmed(close < 0 ? header.sliced(1) : header.sliced(1, close - 1));
    if (EqualsIgnoringCase(name, "general")) {
        return {};
    }
    if (EqualsIgnoringCase(name, "%general")) {
        return QString::fromLatin1(name.sliced(1)) + u'/';
    }
    return UnescapedKey(name) + u'/';
}

} // namespace

std::optional<QString> IniValueText(QByteArrayView file, QStringView section, QStringView key) {
    const QString wanted =
        section.isEmpty() ? key.toString() : section.toString() + u'/' + key.toString();
    if (file.startsWith("\xEF\xBB\xBF")) {
        file = file.sliced(3);
    }
    QString prefix;
    std::optional<QString> found;
    qsizetype pos = 0;
    Line line;
    while (NextLine(file, pos, line)) {
        if (line.text.startsWith('[')) {
            prefix = SectionPrefix(line.text);
            continue;
        }
        if (line.equals < 0) {
            continue;
        }
        const QByteArrayView name = Trimmed(line.text.first(line.equals));
        if (prefix + UnescapedKey(name.isEmpty() ? QByteArrayView("<empty>") : name) == wanted) {
            found = UnescapedValue(line.text.sliced(line.equals + 1));
        }
    }
    return found;
}

} // namespace platform

#include "platform/IniText.h"

#include <QStringDecoder>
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

// Escapes by name: the letter after the backslash and the character it stands for. The writer
// uses the first nine, the reader all.
constexpr char kNamedEscapes[][2] = {{'a', '\a'},  {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                     {'r', '\r'},  {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                     {'\\', '\\'}, {'?', '?'},  {'\'', '\''}};
constexpr std::size_t kWrittenEscapes = 9;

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
    bool open = false;     // runs to the end of the file inside quotes or after a backslash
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
    bool continued = false; // the last thing read was a backslash with a line break or nothing
    line.equals = -1;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i];
        if (c == '\\') {
            continued = i + 1 >= size || data[i + 1] == '\n' || data[i + 1] == '\r';
            i += 2;
            if (i < size && ((data[i - 1] == '\n' && data[i] == '\r') ||
                             (data[i - 1] == '\r' && data[i] == '\n'))) {
                ++i;
            }
            continue;
        }
        continued = false;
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
    line.open = i >= size && (inQuotes || continued);
    i = std::min(i, size);
    pos = i;
    line.text = data.sliced(start, i - start);
    return !line.text.isEmpty();
}

// UTF-8 text, a byte order mark at its start kept as the character it is (after an escape it
// belongs to the value; the file's own mark is gone before this).
QString Utf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// A key or section name: "\" stands for "/", "%XX" and "%UXXXX" for one character.
QString UnescapedKey(QByteArrayView key) {
    const QString decoded = Utf8(key);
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
            const auto simple = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                             [e](const char(&pair)[2]) { return pair[0] == e; });
            if (simple != std::end(kNamedEscapes)) {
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
        text += Utf8(value.sliced(i, end - i));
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

// What a scan of the file finds for one section and key.
struct Found {
    std::optional<Line> entry;       // the last entry of the key: the one that counts
    std::optional<Line> sectionTail; // the section's last line that is not open
    bool endsOpen = false;           // the last line runs to the end of the file, still open
};

// The file without its UTF-8 byte order mark.
QByteArrayView Body(QByteArrayView file) {
    return file.startsWith("\xEF\xBB\xBF") ? file.sliced(3) : file;
}

Found Find(QByteArrayView body, QStringView section, QStringView key) {
    const QString sectionPrefix = section.isEmpty() ? QString() : section.toString() + u'/';
    const QString wanted = sectionPrefix + key.toString();
    Found found;
    QString prefix;
    bool inSection = sectionPrefix.isEmpty(); // the lines before any header are "General"
    qsizetype pos = 0;
    Line line;
    while (NextLine(body, pos, line)) {
        found.endsOpen = line.open;
        const bool header = line.text.startsWith('[');
        if (header) {
            prefix = SectionPrefix(line.text);
            inSection = prefix == sectionPrefix;
        }
        if (inSection && !line.open) {
            found.sectionTail = line;
        }
        if (header || line.equals < 0) {
            continue;
        }
        const QByteArrayView name = Trimmed(line.text.first(line.equals));
        if (prefix + UnescapedKey(name.isEmpty() ? QByteArrayView("<empty>") : name) == wanted) {
            found.entry = line;
        }
    }
    return found;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char16_t c) {
    return c < 0x80 && HexValue(char(c)) >= 0;
}

void AppendHex(QByteArray& out, char16_t code) {
    out += "\\x";
    out += QByteArray::number(code, 16);
}

// A value as the file holds it after "=": "@" doubled at the start, control characters, quotes,
// backslashes and the byte order mark escaped, other characters in UTF-8, and quotes around it
// when it holds ";", "," or "=" or begins or ends with a blank.
QByteArray EscapedValue(QStringView value) {
    QByteArray out;
    if (value.startsWith(u'@')) {
        out += '@';
    }
    bool quote = false;
    bool escapeNextIfHex = false; // an escape by code reads every hex digit after it
    qsizetype plain = 0;          // start of the characters not yet written
    const auto flush = [&](qsizetype end) {
        out += value.sliced(plain, end - plain).toUtf8();
        plain = end + 1;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c == u';' || c == u',' || c == u'=') {
            quote = true;
        }
        if (escapeNextIfHex && IsHexDigit(c)) {
            flush(i);
            AppendHex(out, c);
            continue;
        }
        escapeNextIfHex = false;
        const auto named =
            std::find_if(std::begin(kNamedEscapes), std::begin(kNamedEscapes) + kWrittenEscapes,
                         [c](const char(&pair)[2]) { return char16_t(pair[1]) == c; });
        if (named != std::begin(kNamedEscapes) + kWrittenEscapes) {
            flush(i);
            out += '\\';
            out += (*named)[0];
        } else if (c == 0) {
            flush(i);
            out += "\\0";
            escapeNextIfHex = true;
        } else if (c < 0x20 || c == 0x7F || c == 0xFEFF) {
            // (a decoder drops a byte order mark at the start of what it decodes)
            flush(i);
            AppendHex(out, c);
            escapeNextIfHex = true;
        }
    }
    flush(value.size());
    if (quote || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' '))) {
        out.prepend('"');
        out += '"';
    }
    return out;
}

// A key or section name as the file holds it: "/" as "\", letters, digits, "_", "-" and "."
// as they are, every other character as "%XX" or "%UXXXX". A "\" at the end would take the "="
// after it along: a last "/" is "%2F".
QByteArray EscapedKey(QStringView key) {
    QByteArray out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c == u'/' && i + 1 < key.size()) {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kHexDigits[(c >> shift) & 0xF];
            }
        }
    }
    return out;
}

QByteArray SectionHeader(QStringView section) {
    if (section.isEmpty()) {
        return "[General]";
    }
    // "General" is the name of the keys outside any section
    if (section.compare(u"general", Qt::CaseInsensitive) == 0) {
        return "[%" + section.toLatin1() + ']';
    }
    return '[' + EscapedKey(section) + ']';
}

// The file's own line end: CR LF when its first line ends so, else LF (a lone CR before an LF
// of the file would make one line end of two).
QByteArray LineEnd(QByteArrayView file) {
    const qsizetype lf = file.indexOf('\n');
    const qsizetype cr = file.indexOf('\r');
    return cr >= 0 && lf == cr + 1 ? "\r\n" : "\n";
}

bool EndsWithBreak(QByteArrayView text) {
    return text.endsWith('\n') || text.endsWith('\r');
}

// Where the line after a logical line begins: past the rest of its physical line (a comment
// after ";") and its line break; the end of the file when it has no break.
qsizetype NextLineStart(QByteArrayView file, qsizetype from) {
    while (from < file.size() && file[from] != '\n' && file[from] != '\r') {
        ++from;
    }
    if (from < file.size() && file[from] == '\r' && from + 1 < file.size() &&
        file[from + 1] == '\n') {
        return from + 2;
    }
    return std::min(from + 1, file.size());
}

} // namespace

std::optional<QString> IniValueText(QByteArrayView file, QStringView section, QStringView key) {
    const auto entry = Find(Body(file), section, key).entry;
    if (!entry) {
        return std::nullopt;
    }
    return UnescapedValue(entry->text.sliced(entry->equals + 1));
}

std::optional<QByteArray> IniTextWithValue(QByteArrayView file, QStringView section,
                                           QStringView key, QStringView value) {
    if (key.isEmpty()) {
        return std::nullopt;
    }
    if (IniValueText(file, section, key) == value) {
        return file.toByteArray();
    }
    const QByteArrayView body = Body(file);
    const Found found = Find(body, section, key);
    const QByteArray eol = LineEnd(body);
    const QByteArray entryLine = EscapedKey(key) + '=' + EscapedValue(value) + eol;
    const auto offset = [&](const char* at) { return qsizetype(at - file.data()); };
    QByteArray result;
    if (found.entry) {
        // Only the value changes: blanks around it and a comment after it stay.
        const QByteArrayView text = found.entry->text;
        qsizetype first = found.entry->equals + 1;
        qsizetype last = text.size();
        while (first < last && IsBlank(text[first])) {
            ++first;
        }
        while (last > first && IsBlank(text[last - 1])) {
            --last;
        }
        result = file.toByteArray().replace(offset(text.data()) + first, last - first,
                                            EscapedValue(value));
    } else if (found.sectionTail) {
        const Line& tail = *found.sectionTail;
        const qsizetype at = NextLineStart(file, offset(tail.text.data()) + tail.text.size());
        result = file.toByteArray().insert(
            at, (EndsWithBreak(file.first(at)) ? QByteArray() : eol) + entryLine);
    } else if (!found.endsOpen) {
        result = file.toByteArray();
        if (!body.isEmpty() && !EndsWithBreak(body)) {
            result += eol;
        }
        if (!Trimmed(body).isEmpty() && !result.endsWith(eol + eol)) {
            result += eol; // a blank line before the new section
        }
        result += SectionHeader(section) + eol + entryLine;
    } else {
        return std::nullopt;
    }
    // Never store a value that would read back as another.
    if (IniValueText(result, section, key) != value) {
        return std::nullopt;
    }
    return result;
}

} // namespace platform

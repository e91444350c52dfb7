#pragma once

// The settings file of INI form as text: reading a value, and setting one while every other byte
// of the file stays as it was. One rule for quoting and escaping serves both, and it is the one
// QSettings reads, so files of either kind read the same way.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace platform {

// The text stored under section and key in the bytes of a settings file: the quotes, escapes
// and "@@" of the writer undone, and nothing else. A typed value written by hand
// ("@Rect(1 2 3 4)", "@Variant(...)") reads as the text it is, not as a value of its type, and
// an unquoted "9600,n,8,1" as that text, not as a list. The last entry for the key counts;
// nullopt when there is none. Linear in the size of the file.
std::optional<QString> IniValueText(QByteArrayView file, QStringView section, QStringView key);

// The file with the value stored under section and key: the value of the entry that
// IniValueText reads replaced, or a new entry after the last line of the section's last block,
// or the section added at the end of the file. Every other byte is kept, line ends and bytes
// that are not UTF-8 included; new lines end in CR LF when the file's first line does, else in
// LF. The file as it is when it already holds the value. nullopt when the value could not be
// read back without changing another line (the file ends inside a quoted or escaped value, and
// the key would go after it) and for an empty key.
std::optional<QByteArray> IniTextWithValue(QByteArrayView file, QStringView section,
                                           QStringView key, QStringView value);

} // namespace platform

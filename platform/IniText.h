#pragma once

// Reading a settings file of the INI form that the settings store writes, as text only.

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

} // namespace platform

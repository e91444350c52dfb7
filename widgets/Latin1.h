#pragma once

// The device's text on screen and back: its bytes are Latin-1, one character each.

#include <QString>
#include <string>
#include <string_view>

namespace widgets {

// A reply's bytes as text; every byte is a character ("\xB0" is "°").
inline QString FromLatin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// Text as the bytes of a command; a character outside Latin-1 becomes "?".
inline std::string ToLatin1(const QString& text) {
    return text.toLatin1().toStdString();
}

} // namespace widgets

#pragma once

// A reader of snapshot files written from the file's rules, as the tools that check them read
// them: for the tests of the snapshot and for its benchmark.

#include <QFile>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace support {

inline constexpr const char* kMarker = "#ERROR: FILE MAY BE INCOMPLETE";

// The check character over a line's 79 characters.
inline char CheckOf(std::string_view text) {
    unsigned sum = 0;
    for (unsigned char c : text) {
        sum += c;
    }
    const unsigned b = sum % 256;
    return static_cast<char>(((b % 64) ^ (b / 64)) + 32);
}

struct ReadFile {
    std::vector<std::string> Texts;    // each line's text, its trailing blanks removed
    std::vector<std::string> Problems; // what does not check, one entry a line
    bool EndMarker = false;            // the last line is the end marker
};

// Reads a file's bytes as a checking tool does: lines ended by CR LF, 80 characters each with
// the check character last, but for the end marker, which may only stand last.
inline ReadFile Read(const std::string& bytes) {
    ReadFile file;
    std::size_t at = 0;
    int number = 0;
    while (at < bytes.size()) {
        ++number;
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            file.Problems.push_back("line " + std::to_string(number) + ": no CR LF at the end");
            break;
        }
        const std::string line = bytes.substr(at, end - at);
        at = end + 2;
        if (line.find_first_of("\r\n") != std::string::npos) {
            file.Problems.push_back("line " + std::to_string(number) + ": a stray CR or LF");
        }
        if (line == kMarker) {
            if (at != bytes.size()) {
                file.Problems.push_back("line " + std::to_string(number) + ": marker not last");
            }
            file.EndMarker = true;
            continue;
        }
        if (line.size() != 80) {
            file.Problems.push_back("line " + std::to_string(number) + ": " +
                                    std::to_string(line.size()) + " characters");
            continue;
        }
        if (line[79] != CheckOf(std::string_view(line).substr(0, 79))) {
            file.Problems.push_back("line " + std::to_string(number) + ": check character");
        }
        std::string text = line.substr(0, 79);
        text.erase(text.find_last_not_of(' ') + 1);
        file.Texts.push_back(text);
    }
    return file;
}

inline std::string FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

} // namespace support

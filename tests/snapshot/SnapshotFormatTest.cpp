// The snapshot line, the file's bytes on disk, the header's time, the alarm lists and the
// description's rules.

#include "snapshot/SnapshotFormat.h"
#include "snapshot/SnapshotSink.h"

#include "tests/snapshot/SnapshotTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

using namespace snaptest;

// The first three check characters are spelled out rather than taken from CheckOf, so they hold
// the formatter to fixed values. For the empty text the codes sum to 79 * 32 = 2528, which is 224
// modulo 256, and the check character is C.
TEST(SnapshotLine, IsSeventyNineCharactersAndTheCheckCharacter) {
    struct Case {
        std::string text;
        std::string line; // without its check character
        char check;
    };
    const std::string blanks79(79, ' ');
    // 90 characters whose last five differ from the rest: cut at 79, the line must hold no digit.
    const std::string long90 = std::string(85, 'x') + "12345";
    const Case cases[] = {
        {"", blanks79, 'C'},
        {"[transceiver] NA", "[transceiver] NA" + std::string(63, ' '), 'N'},
        {"[comms mode] REM", "[comms mode] REM" + std::string(63, ' '), '"'},
        {long90, std::string(79, 'x'), CheckOf(std::string(79, 'x'))},
        {std::string(79, 'y'), std::string(79, 'y'), CheckOf(std::string(79, 'y'))},
        // Windows-1252 bytes count by their codes: 176 for the degree sign.
        {"[temp amp1] 45\xB0"
         "C",
         "[temp amp1] 45\xB0"
         "C" +
             std::string(63, ' '),
         CheckOf("[temp amp1] 45\xB0"
                 "C" +
                 std::string(63, ' '))},
        // No byte of a text may end or split a line.
        {"a\rb\nc\x7f\x01", "a?b?c??" + std::string(72, ' '),
         CheckOf("a?b?c??" + std::string(72, ' '))},
    };
    for (const Case& c : cases) {
        const std::string line = snapshot::FormatSnapshotLine(c.text);
        ASSERT_EQ(line.size(), 80u) << c.text;
        EXPECT_EQ(line.substr(0, 79), c.line) << c.text;
        EXPECT_EQ(line[79], c.check) << c.text;
    }
}

// A check character may be a blank: the line then ends in a blank before its CR LF.
TEST(SnapshotLine, ACheckCharacterMayBeABlank) {
    // 79 characters whose codes sum to 0 modulo 256: B is 0, the check character 32.
    std::string text(78, ' ');
    unsigned sum = 78 * 32;
    // 78 blanks sum to 2496, which is 192 modulo 256, so the last character is 64, an @. The outer
    // modulo turns 256 into 0 when the sum is already a multiple.
    text += static_cast<char>((256 - sum % 256) % 256);
    // A code below 32 would be written as ? and change the sum, so the example would no longer
    // test a blank.
    ASSERT_GE(static_cast<unsigned char>(text.back()), 32);
    const std::string line = snapshot::FormatSnapshotLine(text);
    EXPECT_EQ(line.back(), ' ');
    // The reader must take that last blank as the check character and not as padding.
    EXPECT_EQ(Read(line + "\r\n").Problems, std::vector<std::string>());
}

// Characters in the 0x80 to 0x9F block, such as the euro sign and the curly quotes, must get their
// Windows-1252 bytes, where Latin-1 has control codes. A character with no byte there becomes one
// question mark, even the emoji, which takes two UTF-16 units in the QString.
TEST(SnapshotText, TheDescriptionIsWrittenInWindows1252) {
    struct Case {
        QString text;
        std::string bytes;
    };
    const Case cases[] = {
        {"Daily check", "Daily check"},
        {QString::fromUtf8("Température 25°"), "Temp\xE9rature 25\xB0"},
        {QString::fromUtf8("€ – “quoted” … Ÿ"), "\x80 \x96 \x93quoted\x94 \x85 \x9F"},
        {QString::fromUtf8("Ω 中 😀 x"), "? ? ? x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snapshot::ToWindows1252(c.text), c.bytes) << c.text.toStdString();
    }
}

TEST(SnapshotText, TheTimeIsDayMonthYearAndTheTwentyFourHourClock) {
    // 5 January tells day from month, and single digits show the zero padding.
    EXPECT_EQ(snapshot::TimeText(QDateTime(QDate(2027, 1, 5), QTime(7, 8, 9))),
              "05/01/2027 07:08:09");
    EXPECT_EQ(snapshot::TimeText(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))),
              "31/12/2026 23:59:58");
}

// Capital letters are active alarms and small ones latched; the flag picks which of them are
// listed, so abc gives NONE as active and hP gives only H as latched. The lines follow the
// alphabet rather than the reply: TAL comes out as A, L, T.
TEST(AlarmList, ThreeNamesALineAndNoneWhenEmpty) {
    const snapshot::AlarmNameList sspa =
        snapshot::AlarmNamesFor({SSPA_Public::CBand120W, 2, false, true});
    struct Case {
        const char* letters;
        bool latched;
        std::vector<std::string> lines;
    };
    const std::string key = "[active alarms] ";
    const Case cases[] = {
        {"", false, {"[active alarms] NONE"}},
        {"abc", false, {"[active alarms] NONE"}},
        {"P", false, {"[active alarms] POWER_AMP1_FAIL"}},
        {"TAL", false, {"[active alarms] 5V_RAIL_LOW, RF_LEVEL_LOW, OVER_TEMP_AMP1"}},
        {"ALNX",
         false,
         {"[active alarms] 5V_RAIL_LOW, RF_LEVEL_LOW, REFLECTED_RF_LEVEL_HIGH",
          "[active alarms] AUXILIARY"}},
        {"ABCDEF",
         false,
         {"[active alarms] 5V_RAIL_LOW, 5V_RAIL_HIGH, 11V_RAIL_LOW",
          "[active alarms] 11V_RAIL_HIGH, EEPROM, 14V_RAIL_LOW"}},
        // A letter without a meaning is listed by its unknown name.
        {"VW", false, {"[active alarms] #UNKNOWN, #UNKNOWN"}},
        {"hP", true, {"[active alarms] PS_THERMAL"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snapshot::AlarmListLines(c.letters, key, c.latched, sspa), c.lines) << c.letters;
    }

    // The same letters have other meanings on the controller: A has none here, and X is
    // WAVEGUIDE_2 instead of AUXILIARY.
    const snapshot::AlarmNameList controller =
        snapshot::AlarmNamesFor({SSPA_Public::RedundancyController, 1, false, false});
    EXPECT_EQ(snapshot::AlarmListLines("EWAX", key, false, controller),
              std::vector<std::string>({"[active alarms] #UNKNOWN, EEPROM, WAVEGUIDE_1",
                                        "[active alarms] WAVEGUIDE_2"}));
}

TEST(Description, KeepsOutPathCharactersAndControlCharacters) {
    for (char32_t c : U"/\\:*?\"<>|.") {
        EXPECT_TRUE(snapshot::DiscardedFromDescription(c)) << int(c);
    }
    for (char32_t c : {char32_t(0), char32_t(9), char32_t(27), char32_t(31), char32_t(127),
                       char32_t(0x85), char32_t(0x9F)}) {
        EXPECT_TRUE(snapshot::DiscardedFromDescription(c)) << int(c);
    }
    // The euro sign is kept although its Windows-1252 byte is 0x80: the rule goes by the
    // character's code point, not by its byte.
    for (char32_t c : U"aZ09 -_,;()'!#&+=@[]{}~é€") {
        // Skips the literal's closing zero, which is discarded.
        if (c != 0) {
            EXPECT_FALSE(snapshot::DiscardedFromDescription(c)) << int(c);
        }
    }
}

// Names that Windows reserves for devices get an underscore, in capitals or not and with trailing
// blanks or without. COM10 and console only begin like one and stay as they are, as does CON
// followed by other words.
TEST(Description, TheOfferedFileNameIsItsFirstTwentyCharacters) {
    struct Case {
        const char* description;
        const char* name;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"Station 4 weekly check of SSPA", "Station 4 weekly che"},
        {"con", "con_"},
        {"COM1", "COM1_"},
        {"Lpt9", "Lpt9_"},
        {"nul  ", "nul  _"},
        {"AUX", "AUX_"},
        {"PRN", "PRN_"},
        {"COM10", "COM10"},
        {"console", "console"},
        {"CON of the uplink chain", "CON of the uplink ch"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snapshot::DefaultFileName(c.description), c.name) << c.description;
    }
}

// On disk: the bytes as given and CR LF, nothing translated, an older file emptied first.
TEST(FileSink, WritesTheBytesAsTheyAreAndEmptiesAnOlderFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("snapshot");
    {
        // 500 bytes, far more than the new lines take, so a file that was not emptied would show a
        // tail of z.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(std::string(500, 'z').c_str());
    }
    snapshot::FileSink sink(path);
    ASSERT_TRUE(sink.Open());
    EXPECT_TRUE(sink.WriteLine("a\xB0"
                               "b\x80"));
    EXPECT_TRUE(sink.WriteLine(""));
    EXPECT_TRUE(sink.WriteLine(kMarker));
    EXPECT_TRUE(sink.Close());
    EXPECT_EQ(FileBytes(path), std::string("a\xB0"
                                           "b\x80\r\n\r\n") +
                                   kMarker + "\r\n");
    // A closed sink refuses both calls instead of reporting a success that wrote nothing.
    EXPECT_FALSE(sink.WriteLine("after close"));
    EXPECT_FALSE(sink.Close());
}

TEST(FileSink, AFullDiskOrAMissingFolderFails) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        snapshot::FileSink full(folder.filePath("full"));
        // With a limit of 0 the file can still be made and opened; the first byte is what fails,
        // and Close must report the failure again.
        const FileSizeLimit noRoom(0);
        ASSERT_TRUE(noRoom.Set());
        ASSERT_TRUE(full.Open());
        EXPECT_FALSE(full.WriteLine("[software] Teroval v2.01"));
        EXPECT_FALSE(full.Close());
    }

    snapshot::FileSink missing("/nonexistent-folder/snapshot");
    EXPECT_FALSE(missing.Open());
    EXPECT_FALSE(missing.WriteLine("x"));
    EXPECT_FALSE(missing.Close());
}

// A disk that fills in the middle of a line: the file keeps its whole lines, then the end
// marker if the disk has room for it, and never a part line.
TEST(FileSink, ADiskThatFillsKeepsWholeLinesAndTheMarkerIfThereIsRoom) {
    const std::string line(80, 'x'); // 82 bytes with CR LF; the marker takes 32
    const std::string two = line + "\r\n" + line + "\r\n";
    const std::string marked = two + kMarker + "\r\n";
    struct Case {
        const char* what;
        rlim_t limit;
        bool markerWritten;
        std::string bytes;
    };
    // The third line is the one that meets the limit. With 164 + 40 its first 40 bytes would fit
    // but may not stay, and the 32 of the marker take their place; with 164 + 20 no part may stay
    // either, and the marker does not fit.
    const Case cases[] = {
        {"room for the marker", 164 + 40, true, marked},
        {"room for the marker to the byte", 164 + 32, true, marked},
        {"no room for the marker", 164 + 20, false, two},
        {"full at the line's first byte", 164, false, two},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("snapshot");
        {
            snapshot::FileSink sink(path);
            const FileSizeLimit disk(c.limit);
            ASSERT_TRUE(disk.Set());
            ASSERT_TRUE(sink.Open()) << c.what;
            EXPECT_TRUE(sink.WriteLine(line)) << c.what;
            EXPECT_TRUE(sink.WriteLine(line)) << c.what;
            EXPECT_FALSE(sink.WriteLine(line)) << c.what;
            EXPECT_EQ(sink.WriteLine(kMarker), c.markerWritten) << c.what;
            EXPECT_FALSE(sink.WriteLine(line)) << c.what; // nothing after the marker fits
            // False even where the marker got through: a line was lost, and Close must not hide
            // it.
            EXPECT_FALSE(sink.Close()) << c.what;
        }
        EXPECT_EQ(FileBytes(path), c.bytes) << c.what;
    }
}

// A pipe, a socket, a device or a folder is never opened for writing, so nothing waits for a
// reader and no line reaches a device; a link to a file writes the file.
TEST(FileSink, RefusesAnythingButARegularFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Nobody reads this pipe, so a plain open for writing would block the test.
    const QString pipe = PipeIn(folder, "pipe");
    ASSERT_FALSE(pipe.isEmpty());
    // This one has a reader, so opening it for writing would succeed at once; only its kind can
    // get it refused.
    const QString readPipe = PipeIn(folder, "read pipe");
    ASSERT_FALSE(readPipe.isEmpty());
    // O_NONBLOCK lets the read end open while no writer exists.
    const int reader = ::open(QFile::encodeName(readPipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const ListeningSocket socket(folder.filePath("socket"));
    ASSERT_TRUE(socket.Listening());
    const QString file = folder.filePath("file");
    ASSERT_TRUE(QFile::link(pipe, folder.filePath("link to pipe")));
    // The target does not exist yet; the sink makes it through the link.
    ASSERT_TRUE(QFile::link(file, folder.filePath("link to file")));

    struct Case {
        QString path;
        bool opens;
    };
    const Case cases[] = {
        {pipe, false},
        {readPipe, false},
        {folder.filePath("socket"), false},
        {"/dev/null", false},
        {"/dev/full", false},
        {folder.path(), false},
        {folder.filePath("link to pipe"), false},
        {folder.filePath("link to file"), true},
    };
    for (const Case& c : cases) {
        snapshot::FileSink sink(c.path);
        EXPECT_EQ(sink.Open(), c.opens) << c.path.toStdString();
        EXPECT_EQ(sink.WriteLine("[software] Teroval v2.01"), c.opens) << c.path.toStdString();
        EXPECT_EQ(sink.Close(), c.opens) << c.path.toStdString();
    }
    char byte = 0;
    // read gives 0 with no writer and -1 with nothing waiting; 1 would mean that a byte got into
    // the pipe.
    EXPECT_LE(::read(reader, &byte, 1), 0); // the reader got nothing
    ::close(reader);
    EXPECT_EQ(FileBytes(file), "[software] Teroval v2.01\r\n");
}

} // namespace

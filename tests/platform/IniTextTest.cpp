// Reading a value of an INI settings file as text: the writer's quoting and escapes undone, a
// typed form left as the text it is.

#include "platform/IniText.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::IniValueText;

// Each line is put alone under a [Properties] header and read back through IniValueText. The
// comparison is between optionals, so a key that is not found (nullopt) and a key with an empty
// value ("") are different results.
TEST(IniText, ReadsEachValueAsTheTextItIs) {
    struct Case {
        const char* line; // under [Properties], key Key
        // nullopt stands for "no such key": a line without "=", a commented line, another key, or
        // the same name in another case ("key" is not "Key"). "Key=" expects an empty string
        // instead.
        std::optional<QString> text;
    };
    // C++ escapes come off first, so "\\x41\\102\\x3bc" is \x41\102\x3bc in the file: hex 41 is A,
    // octal 102 is B, and hex 3bc is one character, U+03BC, because the hex escape takes every hex
    // digit that follows. The degree sign's literal is split before "C" because C is a hex digit
    // too and would be drawn into \xB0.
    const Case cases[] = {
        // typed forms a hand edit leaves: corrupt text, never a value of their type
        {"Key=@Rect(1 2 3 4)", "@Rect(1 2 3 4)"},
        {"Key=@Variant(abc)", "@Variant(abc)"},
        {"Key=@Invalid()", "@Invalid()"},
        {"Key=@ByteArray(9600,n,8,1)", "@ByteArray(9600,n,8,1)"},
        {"Key=@Size(1 2)", "@Size(1 2)"},
        {"Key=@DateTime(x)", "@DateTime(x)"},
        // the writer's own forms of a text
        {"Key=@@Rect(1 2 3 4)", "@Rect(1 2 3 4)"},
        {"Key=@String(17)", "17"},
        {"Key=\"9600,n,8,1\"", "9600,n,8,1"},
        {"Key=\" two blanks \"", " two blanks "},
        {"Key=\"a;b\"", "a;b"},
        {"Key=say \\\"hi\\\"", "say \"hi\""},
        {"Key=a\\\\b", "a\\b"},
        {"Key=two\\nlines\\ttab", "two\nlines\ttab"},
        {"Key=\\x41\\102\\x3bc", "AB\u03bc"},
        {"Key=\\x", ""},
        {"Key=\xC2\xB0"
         "C",
         "\u00b0C"},
        // a list written by hand is the text it is
        {"Key=9600,n,8,1", "9600,n,8,1"},
        {"Key=9600, n,8,1", "9600, n,8,1"},
        // blanks, comments, line ends
        {"Key=   17   ", "17"},
        {"Key=17 ; a comment", "17"},
        {"Key=", ""},
        {"  Key  =  17", "17"},
        {"Key=one\\\ntwo", "onetwo"},
        {"Key=\"one\ntwo\"", "one\ntwo"},
        {"Key=17\r\n", "17"},
        {"Key 17", std::nullopt},
        {"; Key=17", std::nullopt},
        {"key=17", std::nullopt},
        {"Other=17", std::nullopt},
    };
    for (const Case& c : cases) {
        // The added line end closes the entry under test. Cases that hold a line break of their
        // own, such as the quoted "one\ntwo", reach the reader as several physical lines forming
        // one value.
        const QByteArray file = QByteArray("[Properties]\n") + c.line + "\n";
        EXPECT_EQ(IniValueText(file, u"Properties", u"Key"), c.text) << c.line;
    }
}

TEST(IniText, FindsTheKeyInItsOwnSection) {
    // The file opens with a byte order mark and a key before any header, and both [Ports] and
    // [Properties] come twice. Key stands in several places with a different value in each, so a
    // lookup that strays into the wrong section shows by its result.
    const QByteArray file = "\xEF\xBB\xBF"
                            "Key=root\n"
                            "[Ports]\nCOM1=/dev/ttyUSB0\nKey=ports\n"
                            "[Properties]\nKey=first\nKey%20Two=2\nNested\\Key=nested\n"
                            "[Ports]\nCOM2=\"/dev/serial/by-id/usb-FTDI_A=1\"\n"
                            "[Properties]\nKey=last\n"
                            "[General]\nTop=top\n";
    struct Case {
        const char16_t* section;
        const char16_t* key;
        std::optional<QString> text;
    };
    // Blocks of the same name count as one section: COM1 and COM2 come from different [Ports]
    // blocks, and Key in Properties is "last", not "first". The empty section name covers both the
    // lines before the first header and [General]. A backslash in a key acts as a section level,
    // so Nested\Key is found as Key in Properties/Nested.
    const Case cases[] = {
        {u"Properties", u"Key", "last"},
        {u"Properties", u"Key Two", "2"},
        {u"Properties/Nested", u"Key", "nested"},
        {u"Ports", u"COM1", "/dev/ttyUSB0"},
        {u"Ports", u"COM2", "/dev/serial/by-id/usb-FTDI_A=1"},
        {u"Ports", u"Key", "ports"},
        {u"", u"Key", "root"},
        {u"", u"Top", "top"},
        {u"Ports", u"COM3", std::nullopt},
        {u"Missing", u"Key", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniValueText(file, c.section, c.key), c.text)
            << QString::fromUtf16(c.section).toStdString() << "/"
            << QString::fromUtf16(c.key).toStdString();
    }
    EXPECT_EQ(IniValueText("", u"Properties", u"Key"), std::nullopt);
    // A header without its closing bracket must not be read past the end of the text, and gives no
    // value.
    EXPECT_EQ(IniValueText("[Properties", u"Properties", u"Key"), std::nullopt);
}

} // namespace

namespace {

using platform::IniTextWithValue;

// Where a value goes and what the rest of the file keeps, worked out by hand.
TEST(IniText, SettingAValueEditsOnlyItsLine) {
    struct Case {
        const char* name;
        QByteArray file;
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
        // The whole file expected after the edit, or nullopt where the value cannot be placed and
        // no text is returned.
        std::optional<QByteArray> result;
    };
    // With duplicate keys the last entry is edited, since that is the one the reader returns: A=3
    // becomes A=5 while A=1 and A=2 stay. A new key goes into the section's last block. An
    // unclosed quote or a trailing backslash takes in whatever follows it, so a line added after
    // it would become part of that value; the new key goes before it, or is refused when its
    // section would have to be added at the end.
    const Case cases[] = {
        {"the value replaced, blanks and comment kept", "[Properties]\nCommPort = 2 ; mine\n",
         u"Properties", u"CommPort", u"3", "[Properties]\nCommPort = 3 ; mine\n"},
        {"an unquoted list quoted", "[Properties]\nSettings=2400,e,7,2\n", u"Properties",
         u"Settings", u"9600,n,8,1", "[Properties]\nSettings=\"9600,n,8,1\"\n"},
        {"a value already stored: nothing changes", "[Properties]\nSettings=2400,e,7,2\n",
         u"Properties", u"Settings", u"2400,e,7,2", "[Properties]\nSettings=2400,e,7,2\n"},
        {"the last of two entries", "[Properties]\nA=1\nA=2\n[Properties]\nA=3\nB=4\n",
         u"Properties", u"A", u"5", "[Properties]\nA=1\nA=2\n[Properties]\nA=5\nB=4\n"},
        {"a value over two lines", "[Properties]\nA=\"one\ntwo\"\nB=1\n", u"Properties", u"A", u"x",
         "[Properties]\nA=x\nB=1\n"},
        {"an empty value", "[Properties]\nA=\nB=1\n", u"Properties", u"A", u"7",
         "[Properties]\nA=7\nB=1\n"},
        {"after the section's last line, before the comments that follow it",
         "[Properties]\nA=1\n; about ports\n\n[Ports]\nCOM1=/dev/ttyUSB0\n", u"Properties", u"B",
         u"2", "[Properties]\nA=1\nB=2\n; about ports\n\n[Ports]\nCOM1=/dev/ttyUSB0\n"},
        {"in the section's last block", "[Properties]\nA=1\n[Ports]\nC=1\n[Properties]\nD=1\n",
         u"Properties", u"B", u"2", "[Properties]\nA=1\n[Ports]\nC=1\n[Properties]\nD=1\nB=2\n"},
        {"after a line without an equals sign", "[Properties]\nwords\n", u"Properties", u"B", u"2",
         "[Properties]\nwords\nB=2\n"},
        {"after a header alone", "[Properties]", u"Properties", u"B", u"2", "[Properties]\nB=2\n"},
        {"a last line without its line end", "[Properties]\nA=1", u"Properties", u"B", u"2",
         "[Properties]\nA=1\nB=2\n"},
        {"CR LF", "[Properties]\r\nA=1\r\n", u"Properties", u"B", u"2",
         "[Properties]\r\nA=1\r\nB=2\r\n"},
        {"CR alone: LF, which cannot join a line end of the file", "[Properties]\rA=1\r\n",
         u"Properties", u"B", u"2", "[Properties]\rA=1\r\nB=2\n"},
        {"the section at the end", "[Ports]\nCOM1=/dev/ttyUSB0\n", u"Properties", u"B", u"2",
         "[Ports]\nCOM1=/dev/ttyUSB0\n\n[Properties]\nB=2\n"},
        {"the section after a blank line and no line end", "; mine\n\n[Ports]\nC=1", u"Properties",
         u"B", u"2", "; mine\n\n[Ports]\nC=1\n\n[Properties]\nB=2\n"},
        {"an empty file", "", u"Properties", u"B", u"2", "[Properties]\nB=2\n"},
        {"a byte order mark", "\xEF\xBB\xBF[Properties]\nA=1\n", u"Properties", u"A", u"2",
         "\xEF\xBB\xBF[Properties]\nA=2\n"},
        {"bytes that are not UTF-8 kept", "[Properties]\nN=caf\xE9\nA=1\n", u"Properties", u"A",
         u"2", "[Properties]\nN=caf\xE9\nA=2\n"},
        {"a key in the general section's form", "[General]\nProperties\\A=1\n", u"Properties", u"A",
         u"2", "[General]\nProperties\\A=2\n"},
        {"keys and sections escaped", "", u"My Section/Sub", u"a key/", u"v",
         "[My%20Section\\Sub]\na%20key%2F=v\n"},
        {"the general section", "[Properties]\nA=1\n", u"", u"Top", u"v",
         "[Properties]\nA=1\n\n[General]\nTop=v\n"},
        {"before an open quote that ends the file", "[Properties]\nA=1\nB=\"open\n", u"Properties",
         u"C", u"2", "[Properties]\nA=1\nC=2\nB=\"open\n"},
        {"no room after an open quote", "[Ports]\nB=\"open\n", u"Properties", u"C", u"2",
         std::nullopt},
        {"no room after a continued line", "[Ports]\nB=open\\\n", u"Properties", u"C", u"2",
         std::nullopt},
        {"no empty key", "[Properties]\n", u"Properties", u"", u"2", std::nullopt},
    };
    for (const Case& c : cases) {
        // Whole files are compared byte for byte, so a lost comment, a changed line end or a
        // re-encoded byte elsewhere fails the case too.
        EXPECT_EQ(IniTextWithValue(c.file, c.section, c.key, c.value), c.result) << c.name;
    }
}

// Whatever the program stores reads back exactly, through our reader and through QSettings,
// whether the key is new or replaces a hand-written value; and what QSettings wrote reads back
// through our reader.
TEST(IniText, ValuesRoundTripThroughTheWriterAndBothReaders) {
    // Each text holds something the format could take for its own: quotes, backslashes,
    // separators, comment signs, outer blanks, a leading "@". The control characters are followed
    // by a digit or hex letter on purpose: character 1 before "f", written as a bare \x1, would
    // read back as the single character 1F.
    const QString values[] = {
        "9600,n,8,1",
        "say \"hi\"",
        "\"",
        "a\\b",
        "\\",
        "a=b",
        "=",
        "x;y",
        ";",
        " leading",
        "trailing ",
        " ",
        "\t",
        "two\nlines",
        "\r\n",
        QString::fromUtf8("\xC2\xB0"
                          "C"),
        QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x93\xA1"),
        "",
        "@Rect(1 2 3 4)",
        "@",
        "@@",
        "@String(17)",
        QString("nul") + QChar(0) + "1",
        QString(QChar(1)) + "f",
        QString(QChar(0x7F)) + "b",
        QString(QChar(0xFEFF)) + "x",
        "#hash",
        "[section]",
        "1,",
        "True",
        "17",
    };
    const QTemporaryDir folder;
    // A new file each time: QSettings caches a file it has parsed until its time or size
    // changes, and a rewrite of the same size within its clock's tick reads as the old one.
    int files = 0;
    const auto newPath = [&] {
        return folder.filePath(QString("round-trip-%1.conf").arg(++files));
    };
    // Shared with the lambda below, which sets it to the file it writes; the last part of the loop
    // gives it a fresh name again.
    QString path;
    const auto readByQSettings = [&](const QByteArray& file) {
        path = newPath();
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closing flushes the buffered bytes to disk; QSettings opens the file by its path and
        // would otherwise find it incomplete.
        out.close();
        const QVariant value = QSettings(path, QSettings::IniFormat).value("Properties/Key");
        // toString alone would hide errors: a missing key gives an invalid QVariant, whose text is
        // "" and would pass for the empty value. An unquoted comma list comes back as a string
        // list, so this also proves the quoting.
        EXPECT_EQ(value.typeId(), QMetaType::QString) << file.constData();
        return value.toString();
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // The empty file makes the writer add section and key; the other makes it replace an
        // entry. The old text "9600,n,8" equals none of the values, so the entry has to be
        // rewritten each time.
        for (const QByteArray& before :
             {QByteArray(), QByteArray("[Properties]\nKey=9600,n,8\n")}) {
            const auto file = IniTextWithValue(before, u"Properties", u"Key", value);
            // The result is dereferenced below, so a refusal has to end the test here.
            ASSERT_TRUE(file);
            EXPECT_EQ(IniValueText(*file, u"Properties", u"Key"), value) << file->constData();
            EXPECT_EQ(readByQSettings(*file), value) << file->constData();
        }
        path = newPath();
        {
            // The inner block matters: QSettings writes pending changes at the latest in its
            // destructor, so the object must be gone before the file is opened for reading.
            QSettings earlier(path, QSettings::IniFormat);
            earlier.setValue("Properties/Key", value);
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(IniValueText(in.readAll(), u"Properties", u"Key"), value);
    }
}

} // namespace

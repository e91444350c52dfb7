// Reading a value of an INI settings file as text: the writer's quoting and escapes undone, a
// typed form left as the text it is.

#include "platform/IniText.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::IniValueText;

TEST(IniText, ReadsEachValueAsTheTextItIs) {
    struct Case {
        const char* line; // under [Properties], key Key
        std::optional<QString> text;
    };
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
        const QByteArray file = QByteArray("[Properties]\n") + c.line + "\n";
        EXPECT_EQ(IniValueText(file, u"Properties", u"Key"), c.text) << c.line;
    }
}

TEST(IniText, FindsTheKeyInItsOwnSection) {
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
    EXPECT_EQ(IniValueText("[Properties", u"Properties", u"Key"), std::nullopt);
}

} // namespace

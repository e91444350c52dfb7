// The real settings store, in the private settings folder the test main sets up, and the
// recording fake.

#include "platform/SettingsStore.h"
#include "platform/FakeSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Path of the file that holds one application's options: "Teroval v2.01" gives /Teroval/Teroval
// v2.01.conf below XDG_CONFIG_HOME. The variable is read at each call, so it must be set before a
// test asks for a path.
QString ConfigFile(const QString& application) {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Teroval/" + application + ".conf";
}

// All texts are written before the first is read, so a save that damages a key stored earlier
// shows up as well.
TEST(SettingsStore, EveryTextReadsBackAsWritten) {
    auto& store = platform::ActiveSettingsStore();
    const QString application = "Teroval round trip";
    // Each text holds something an ini file could take for its own syntax: list commas, a leading
    // @, a backslash, quotes, a comment mark, a section head, outer spaces or a line break.
    const QStringList texts = {
        "9600,n,8,1", "True",      "False",       "",     "0",   "17",
        " leading",   "trailing ", "@Variant(0)", "a\\b", "x;y", "\"quoted\"",
        "a=b",        "#hash",     "[section]",   "1,",   "°C",  "two\nlines"};
    for (int i = 0; i < texts.size(); ++i) {
        store.Write(application, "Properties", QString("Key%1").arg(i), texts[i]);
    }
    for (int i = 0; i < texts.size(); ++i) {
        // The default equals none of the texts, so a lost key cannot pass for the stored empty
        // text.
        EXPECT_EQ(store.Read(application, "Properties", QString("Key%1").arg(i), "default"),
                  texts[i])
            << i;
    }
    EXPECT_EQ(store.Read(application, "Properties", "Absent", "default"), "default");
    // Key0 is stored under Properties as "9600,n,8,1"; asked for under Other it gives the default,
    // so the section is part of the key.
    EXPECT_EQ(store.Read(application, "Other", "Key0", ""), "");
}

TEST(SettingsStore, AnUnquotedListWrittenByHandReadsBackJoined) {
    const QString application = "Teroval hand written";
    // Opening a QFile for writing makes no folder, and this test may be the first to need it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ConfigFile(application)).path()));
    QFile file(ConfigFile(application));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Properties]\nSettings=2400,e,7,1\nCommPort=2\nRS232=True\n");
    // Closing flushes the buffered bytes, so the store finds the whole text when it reads the
    // file.
    file.close();

    auto& store = platform::ActiveSettingsStore();
    // Ini readers such as QSettings split an unquoted value at its commas; the four parts must
    // come back as one text, commas included.
    EXPECT_EQ(store.Read(application, "Properties", "Settings", ""), "2400,e,7,1");
    EXPECT_EQ(store.Read(application, "Properties", "CommPort", ""), "2");
    EXPECT_EQ(store.Read(application, "Properties", "RS232", ""), "True");
}

// A hand edit may leave a value in a typed form of the file; the reader must see it as the
// corrupt text it is (and show its box), not as a key that is not stored.
TEST(SettingsStore, ATypedValueWrittenByHandReadsAsItsText) {
    const QString application = "Teroval typed by hand";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ConfigFile(application)).path()));
    QFile file(ConfigFile(application));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Properties]\n"
               "Settings=@Rect(1 2 3 4)\n"
               "ConnectAddress=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
               "Handshaking=@Invalid()\n"
               "RS232=@ByteArray(True)\n"
               "CommPort=@Size(1 2)\n");
    file.close();

    auto& store = platform::ActiveSettingsStore();
    // No value in the file reads "absent", so a key taken for missing cannot pass as stored.
    const auto read = [&](const char* key) {
        return store.Read(application, "Properties", key, "absent");
    };
    EXPECT_EQ(read("Settings"), "@Rect(1 2 3 4)");
    // The file's escapes come back decoded, as eight characters between the parentheses. They are
    // added one by one because a C string literal would end at the first zero.
    EXPECT_EQ(read("ConnectAddress"), QString("@Variant(") + QChar(0) + QChar(0) + QChar(0) +
                                          QChar(2) + QChar(0) + QChar(0) + QChar(0) + QChar(5) +
                                          ")");
    EXPECT_EQ(read("Handshaking"), "@Invalid()");
    EXPECT_EQ(read("RS232"), "@ByteArray(True)");
    EXPECT_EQ(read("CommPort"), "@Size(1 2)");
    // AudibleNotify is not in the file, which proves that a missing key does reach the default.
    EXPECT_EQ(read("AudibleNotify"), "absent");

    // Writing another key keeps them as they were.
    store.Write(application, "Properties", "RS485Control", "1");
    EXPECT_EQ(read("Settings"), "@Rect(1 2 3 4)");
    EXPECT_EQ(read("Handshaking"), "@Invalid()");
    EXPECT_EQ(read("RS485Control"), "1");
}

// Whatever text the store writes, escapes and quotes included, it reads back unchanged.
TEST(SettingsStore, EveryCharacterReadsBackAsWrittenAtEitherEndAndInside) {
    auto& store = platform::ActiveSettingsStore();
    QStringList texts;
    // Codes 1 to 0x2FF give 767 texts; for x the text is "xaxx9fx". An escape written for c must
    // not swallow the hex digits 9f that follow it.
    for (char16_t code = 1; code < 0x300; ++code) {
        const QChar c(code);
        // first, inside, doubled, last, and before a hex digit (after an escape)
        texts << QString(c) + "a" + c + c + "9f" + c;
    }
    // Code zero is left out of the loop and tested here, inside a text and alone. The four
    // characters of \x41 must not come back as the letter A.
    texts << QString("nul") + QChar(0) + "in it" << QString(QChar(0)) << "@"
          << "@@"
          << "\\x41"
          << "\\"
          << "\""
          << " \" "
          << "=;," << QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x93\xA1");
    // A file per hundred texts: each save reads and replaces its whole file.
    const auto application = [](int i) { return QString("Teroval characters %1").arg(i / 100); };
    // There are 777 texts, so the files are numbered 0 to 7; text 250 is key K250 in "Teroval
    // characters 2".
    for (int i = 0; i < texts.size(); ++i) {
        store.Write(application(i), "Properties", QString("K%1").arg(i), texts[i]);
    }
    for (int i = 0; i < texts.size(); ++i) {
        // An assertion, not an expectation: one fault in the escaping could otherwise report
        // hundreds of texts.
        ASSERT_EQ(store.Read(application(i), "Properties", QString("K%1").arg(i), "absent"),
                  texts[i])
            << i;
    }
}

TEST(SettingsStore, KeepsTheProgramsOptionsUnderXdgConfigHome) {
    platform::ActiveSettingsStore().Write("Teroval v2.01", "Properties", "RS232", "True");
    platform::ActiveSettingsStore().Write("Teroval v2.01", "Properties", "Settings", "9600,n,8,1");

    // Written when Write returns, as plain texts.
    QFile file(ConfigFile("Teroval v2.01"));
    // The file is read directly, past the store, to pin the form on disk and not just the round
    // trip.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Properties]")) << text.constData();
    EXPECT_TRUE(text.contains("RS232=True\n")) << text.constData();
    // A value with commas is stored in quotes, so that it is not read as a list.
    EXPECT_TRUE(text.contains("Settings=\"9600,n,8,1\"\n")) << text.constData();
}

TEST(FakeSettingsStore, RecordsEveryWriteInOrderAndStandsInForTheRealStore) {
    platform::FakeSettingsStore fake;
    // A preset value can be read but is not recorded: the expected list below holds just the three
    // writes.
    fake.Preset("App", "Properties", "CommPort", "2");
    {
        // The block ends the fake's installation, so the last check can see that another store is
        // active again.
        platform::ScopedSettingsStoreForTest useFake(fake);
        auto& store = platform::ActiveSettingsStore();
        EXPECT_EQ(store.Read("App", "Properties", "CommPort", ""), "2");
        store.Write("App", "Properties", "Settings", "9600,n,8,1");
        store.Write("App", "Properties", "CommPort", "3");
        store.Write("App", "Properties", "Settings", "2400,e,7,1");
        EXPECT_EQ(store.Read("App", "Properties", "Settings", ""), "2400,e,7,1");
        EXPECT_EQ(store.Read("App", "Ports", "Settings", "none"), "none");
    }
    using Record = platform::FakeSettingsStore::WriteRecord;
    // Both writes of Settings stay in the record, although a read gives the later one.
    const std::vector<Record> expected = {{"App", "Properties", "Settings", "9600,n,8,1"},
                                          {"App", "Properties", "CommPort", "3"},
                                          {"App", "Properties", "Settings", "2400,e,7,1"}};
    EXPECT_EQ(fake.Writes(), expected);
    EXPECT_NE(&platform::ActiveSettingsStore(), &fake);
}

} // namespace

// The settings file as the user's own: a save changes its key's line and no other byte, fails
// without a trace in the file, and starts from the file as it is; a settings path that is no
// usable file cannot hang, crash or flood the start.

#include "SettingsFiles.h"

#include "platform/IniText.h"
#include "platform/SettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using test::FileBytes;
using test::FreshStore;
using test::PutFile;
using test::SettingsLog;

const QString kApplication = "Teroval v2.01";

QString Path() {
    return platform::SettingsFileName(kApplication);
}

// The keys the program saves, each with a value a save might store.
const std::pair<const char*, const char*> kSaves[] = {
    {"Settings", "4800,o,7,2"}, {"CommPort", "3"},          {"Handshaking", "2"},
    {"ConnectAddress", "17"},   {"AudibleNotify", "False"}, {"Engineer", "False"},
    {"RS232", "False"},         {"RS485Control", "1"},
};

// Every key the hand-edited files below hold, as section and key.
const std::pair<const char*, const char*> kAllKeys[] = {
    {"Properties", "Settings"},      {"Properties", "CommPort"},
    {"Properties", "Handshaking"},   {"Properties", "ConnectAddress"},
    {"Properties", "AudibleNotify"}, {"Properties", "Engineer"},
    {"Properties", "RS232"},         {"Properties", "RS485Control"},
    {"Properties", "Mine"},          {"Properties", "Zebra"},
    {"Properties", "Operator"},      {"Ports", "COM1"},
    {"Window", "Geometry"},
};

using Values = std::map<std::pair<QString, QString>, QString>;

// Every key as a new start of the program reads it.
Values ReadAll() {
    FreshStore store;
    Values values;
    for (const auto& [section, key] : kAllKeys) {
        values[{section, key}] = store->Read(kApplication, section, key, "<absent>");
    }
    return values;
}

// The file the earlier store wrote through QSettings.
QByteArray WrittenByQSettings() {
    const QTemporaryDir folder;
    const QString path = folder.filePath("earlier.conf");
    {
        QSettings earlier(path, QSettings::IniFormat);
        earlier.beginGroup("Properties");
        for (const auto& [key, value] : {std::pair{"Settings", "2400,e,7,2"},
                                         {"CommPort", "2"},
                                         {"Handshaking", "0"},
                                         {"ConnectAddress", "5"},
                                         {"AudibleNotify", "True"},
                                         {"Engineer", "False"},
                                         {"RS232", "True"},
                                         {"RS485Control", "0"}}) {
            earlier.setValue(key, QString(value));
        }
        earlier.endGroup();
        earlier.setValue("Ports/COM1", "/dev/ttyUSB0");
    }
    return FileBytes(path).value_or(QByteArray());
}

struct HandEdited {
    const char* name;
    std::optional<QByteArray> file; // nullopt: no file
};

std::vector<HandEdited> HandEditedFiles() {
    return {
        {"comments and blank lines",
         "; my settings\n\n[Properties]\n; the usual line\nSettings=9600,n,8,1 ; for the C band\n"
         "CommPort = 1\n\n\nRS232=True\n\n; end\n"},
        {"the unquoted Settings form",
         "[Properties]\nSettings=2400,e,7,2\nCommPort=2\nHandshaking=0\nConnectAddress=5\n"
         "AudibleNotify=True\nEngineer=False\nRS232=True\nRS485Control=0\n"},
        {"keys and sections of the user's own",
         "[Ports]\nCOM1=/dev/ttyUSB0\n[Properties]\nMine=kept\nConnectAddress=3\nZebra=last\n"
         "[Window]\nGeometry=1 2 3 4\n"},
        {"a Latin-1 byte", "[Properties]\nOperator=Jos\xE9\nSettings=1200,n,8,1\n; caf\xE9\n"},
        {"lines without an equals sign",
         "[Properties]\nthis line has no equals sign\nCommPort=4\nanother one\n"},
        {"CR LF line ends",
         "[Ports]\r\nCOM1=/dev/ttyS4\r\n\r\n[Properties]\r\nSettings=2400,e,7,2\r\nCommPort=2\r\n"},
        {"no line end after the last line", "[Properties]\nCommPort=2\nRS485Control=1"},
        {"a typed value a hand edit left",
         "[Properties]\nHandshaking=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x2)\nSettings=2400,e,7,2\n"},
        {"the keys absent", "[Properties]\n; nothing yet\n[Ports]\nCOM1=/dev/ttyUSB1\n"},
        {"the section absent", "[Ports]\nCOM1=/dev/ttyUSB0\n"},
        {"the file absent", std::nullopt},
        {"written by the earlier store", WrittenByQSettings()},
    };
}

TEST(SettingsFile, ASaveChangesOnlyItsKeysLine) {
    for (const HandEdited& c : HandEditedFiles()) {
        for (const auto& [key, value] : kSaves) {
            SCOPED_TRACE(std::string(c.name) + ", saving " + key);
            PutFile(Path(), c.file);
            const Values before = ReadAll();
            {
                FreshStore store;
                store->Write(kApplication, "Properties", key, value);
            }
            const auto after = FileBytes(Path());
            ASSERT_TRUE(after);
            const QByteArray old = c.file.value_or(QByteArray());
            const test::LineChange change = test::ChangedLines(old, *after);
            const QString was = before.at({"Properties", key});

            if (was == value) {
                EXPECT_EQ(*after, old) << "a value already stored leaves the file as it was";
            } else if (was != "<absent>") {
                ASSERT_EQ(change.removed.size(), 1) << after->constData();
                EXPECT_TRUE(change.removed[0].trimmed().startsWith(key));
            } else {
                EXPECT_TRUE(change.removed.isEmpty()) << after->constData();
            }
            // The one line added is the key's, after a section header and a blank line when
            // the section is new.
            ASSERT_FALSE(change.added.isEmpty() && was != value) << after->constData();
            if (!change.added.isEmpty()) {
                EXPECT_EQ(platform::IniValueText("[Properties]\n" + change.added.back(),
                                                 u"Properties", QString(key)),
                          value);
                for (qsizetype i = 0; i + 1 < change.added.size(); ++i) {
                    EXPECT_TRUE(change.added[i].isEmpty() || change.added[i] == "[Properties]")
                        << change.added[i].constData();
                }
                EXPECT_LE(change.added.size(), 3);
            }
            if (old.contains("\r\n")) {
                EXPECT_EQ(after->count("\r\n"), after->count('\n')) << "CR LF kept";
            }

            Values expected = before;
            expected[{"Properties", key}] = value;
            EXPECT_EQ(ReadAll(), expected);
        }
    }
}

// A save that cannot be made leaves the file as it was, and says why once however many keys
// fail after it.
TEST(SettingsFile, ASaveThatFailsChangesNothingAndIsLoggedOnce) {
    const QByteArray file = "; kept as it is\n[Properties]\nSettings=2400,e,7,2\nCommPort=2\n" +
                            QByteArray(4096, ';') + "\n";
    const QString folder = QFileInfo(Path()).path();
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only file", [&] { QFile::setPermissions(Path(), QFile::ReadOwner); },
         [&] { QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner); },
         "is read-only"},
        {"a read-only folder",
         [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner); },
         [&] {
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         },
         "is in a read-only folder"},
        // Files may grow no further than the settings file is now, as on a full disk.
        {"a full disk",
         [&] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{rlim_t(file.size()), unlimited.rlim_max};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &unlimited);
             std::signal(SIGXFSZ, SIG_DFL);
         },
         "cannot be written: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutFile(Path(), file);
        const QStringList beside = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        c.make();
        SettingsLog log;
        {
            FreshStore store;
            store->Write(kApplication, "Properties", "ConnectAddress", "9");
            store->Write(kApplication, "Properties", "RS232", "False");
        }
        c.undo();
        EXPECT_EQ(FileBytes(Path()), file);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), beside)
            << "nothing left beside it";
        ASSERT_EQ(log.Lines.size(), 1) << log.Lines.join('\n').toStdString();
        EXPECT_TRUE(log.Lines[0].contains(c.reason)) << log.Lines[0].toStdString();
        EXPECT_TRUE(log.Lines[0].contains(Path())) << log.Lines[0].toStdString();
        EXPECT_TRUE(log.Lines[0].contains("Properties/ConnectAddress not saved"))
            << log.Lines[0].toStdString();
    }
}

// A settings file that is a link stays one: the save edits the file it leads to, which keeps
// its permissions.
TEST(SettingsFile, ALinkedFileStaysALinkAndItsTargetIsSaved) {
    const QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("real.conf");
    PutFile(target, "[Properties]\nCommPort=2\n");
    ASSERT_TRUE(
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    PutFile(Path(), std::nullopt);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path()).path()));
    ASSERT_TRUE(QFile::link(target, Path()));

    FreshStore store;
    store->Write(kApplication, "Properties", "CommPort", "4");

    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_EQ(QFileInfo(Path()).symLinkTarget(), target);
    EXPECT_EQ(FileBytes(target), QByteArray("[Properties]\nCommPort=4\n"));
    EXPECT_EQ(QFile::permissions(target) & 0x7077, // owner, group and others
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QFile::remove(Path());
}

// Each save reads the file as it is then: a hand edit made while the program runs, and the
// saves of a second copy of the program, lose nothing but the key saved.
TEST(SettingsFile, EachSaveStartsFromTheFileAsItIsNow) {
    PutFile(Path(), "[Properties]\nCommPort=2\n");
    FreshStore first;
    auto second = platform::CreateSettingsStore();
    EXPECT_EQ(first->Read(kApplication, "Properties", "CommPort", ""), "2");
    EXPECT_EQ(second->Read(kApplication, "Properties", "CommPort", ""), "2");

    PutFile(Path(), "[Properties]\nCommPort=2\n; added while it ran\nMine=1\n");
    first->Write(kApplication, "Properties", "ConnectAddress", "9");
    second->Write(kApplication, "Properties", "RS232", "False");
    first->Write(kApplication, "Properties", "Settings", "1200,n,8,1");

    EXPECT_EQ(FileBytes(Path()), QByteArray("[Properties]\nCommPort=2\n; added while it ran\n"
                                            "Mine=1\nConnectAddress=9\nRS232=False\n"
                                            "Settings=\"1200,n,8,1\"\n"));
}

// A start reads each file once; what a save stored reads back at once.
TEST(SettingsFile, AStartReadsTheFileOnce) {
    PutFile(Path(), "[Properties]\nCommPort=2\n");
    FreshStore store;
    EXPECT_EQ(store->Read(kApplication, "Properties", "CommPort", ""), "2");
    PutFile(Path(), "[Properties]\nCommPort=3\n");
    EXPECT_EQ(store->Read(kApplication, "Properties", "CommPort", ""), "2");
    store->Write(kApplication, "Properties", "RS232", "True");
    EXPECT_EQ(store->Read(kApplication, "Properties", "CommPort", ""), "3");
    EXPECT_EQ(store->Read(kApplication, "Properties", "RS232", ""), "True");
}

// A settings path that is no regular file is not read: a pipe, a device, a folder read as no
// file at all; a file over the limit as one whose every value is corrupt. Either is said once,
// and a save leaves it as it is.
TEST(SettingsFile, APathThatIsNoUsableFileIsNotReadAndNotSaved) {
    const QString path = Path();
    const QByteArray valid = "[Properties]\nCommPort=2\n";
    const auto padded = [&](qint64 size) {
        return valid + QByteArray(size - valid.size() - 1, ';') + '\n';
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        QString commPort;       // as read
        QString rs232;          // as read: absent from every file
        const char* readLog;    // the one line the start logs; nullptr for none
        const char* saveReason; // why a save changes nothing
    };
    const char* notRegular = "is not a regular file: it is not read";
    const QString unreadable = platform::kUnreadableSettingsValue;
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0); }, "", "",
         notRegular, "is not a regular file"},
        {"a device", [&] { ASSERT_TRUE(QFile::link("/dev/zero", path)); }, "", "", notRegular,
         "is not a regular file"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, "", "", notRegular,
         "is not a regular file"},
        {"a file over 1 MiB", [&] { PutFile(path, padded(platform::kSettingsFileLimitBytes + 1)); },
         unreadable, unreadable, "is larger than 1 MiB: its values are taken as corrupt",
         "is larger than 1 MiB"},
        {"a file of 1 MiB", [&] { PutFile(path, padded(platform::kSettingsFileLimitBytes)); }, "2",
         "", nullptr, "would grow beyond 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path).removeRecursively();
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        c.make();
        const QFileInfo made(path);
        const auto bytes = made.isFile() ? FileBytes(path) : std::nullopt;
        SettingsLog log;
        {
            test::PipeHangGuard guard(path);
            FreshStore store;
            EXPECT_EQ(store->Read(kApplication, "Properties", "CommPort", ""), c.commPort);
            EXPECT_EQ(store->Read(kApplication, "Properties", "RS232", ""), c.rs232);
            store->Write(kApplication, "Properties", "ConnectAddress", "9");
            EXPECT_FALSE(guard.Freed()) << "the store waited on the pipe";
        }
        QStringList expected;
        if (c.readLog) {
            expected << c.readLog;
        }
        expected << c.saveReason;
        ASSERT_EQ(log.Lines.size(), expected.size()) << log.Lines.join('\n').toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(log.Lines[i].contains(expected[i])) << log.Lines[i].toStdString();
        }
        EXPECT_TRUE(log.Lines.back().contains("Properties/ConnectAddress not saved"));
        const QFileInfo now(path);
        EXPECT_EQ(now.isSymLink(), made.isSymLink());
        EXPECT_EQ(now.isDir(), made.isDir());
        EXPECT_EQ(now.isFile(), made.isFile());
        EXPECT_EQ(now.isFile() ? FileBytes(path) : std::nullopt, bytes);
        EXPECT_FALSE(QFile::exists(path + ".lock"));
    }
    QDir(path).removeRecursively();
    QFile::remove(path);
}

} // namespace

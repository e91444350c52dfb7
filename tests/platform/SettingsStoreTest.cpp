// The settings store over QSettings, in the private settings folder the test main sets up, and
// the recording fake.

#include "platform/SettingsStore.h"
#include "platform/FakeSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString ConfigFile(const QString& application) {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Teroval/" + application + ".conf";
}

TEST(SettingsStore, EveryTextReadsBackAsWritten) {
    auto& store = platform::ActiveSettingsStore();
    const QString application = "Teroval round trip";
    const QStringList texts = {
        "9600,n,8,1", "True",      "False",       "",     "0",   "17",
        " leading",   "trailing ", "@Variant(0)", "a\\b", "x;y", "\"quoted\"",
        "a=b",        "#hash",     "[section]",   "1,",   "°C",  "two\nlines"};
    for (int i = 0; i < texts.size(); ++i) {
        store.Write(application, "Properties", QString("Key%1").arg(i), texts[i]);
    }
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(store.Read(application, "Properties", QString("Key%1").arg(i), "default"),
                  texts[i])
            << i;
    }
    EXPECT_EQ(store.Read(application, "Properties", "Absent", "default"), "default");
    EXPECT_EQ(store.Read(application, "Other", "Key0", ""), "");
}

TEST(SettingsStore, AnUnquotedListWrittenByHandReadsBackJoined) {
    const QString application = "Teroval hand written";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ConfigFile(application)).path()));
    QFile file(ConfigFile(application));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Properties]\nSettings=2400,e,7,1\nCommPort=2\nRS232=True\n");
    file.close();

    auto& store = platform::ActiveSettingsStore();
    EXPECT_EQ(store.Read(application, "Properties", "Settings", ""), "2400,e,7,1");
    EXPECT_EQ(store.Read(application, "Properties", "CommPort", ""), "2");
    EXPECT_EQ(store.Read(application, "Properties", "RS232", ""), "True");
}

TEST(SettingsStore, KeepsTheProgramsOptionsUnderXdgConfigHome) {
    platform::ActiveSettingsStore().Write("Teroval v2.01", "Properties", "RS232", "True");
    platform::ActiveSettingsStore().Write("Teroval v2.01", "Properties", "Settings", "9600,n,8,1");

    // Written when Write returns, as plain texts.
    QFile file(ConfigFile("Teroval v2.01"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Properties]")) << text.constData();
    EXPECT_TRUE(text.contains("RS232=True\n")) << text.constData();
    EXPECT_TRUE(text.contains("Settings=\"9600,n,8,1\"\n")) << text.constData();
}

TEST(FakeSettingsStore, RecordsEveryWriteInOrderAndStandsInForTheRealStore) {
    platform::FakeSettingsStore fake;
    fake.Preset("App", "Properties", "CommPort", "2");
    {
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
    const std::vector<Record> expected = {{"App", "Properties", "Settings", "9600,n,8,1"},
                                          {"App", "Properties", "CommPort", "3"},
                                          {"App", "Properties", "Settings", "2400,e,7,1"}};
    EXPECT_EQ(fake.Writes(), expected);
    EXPECT_NE(&platform::ActiveSettingsStore(), &fake);
}

} // namespace

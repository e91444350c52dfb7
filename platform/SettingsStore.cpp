#include "platform/SettingsStore.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace platform {
namespace {

// One INI file per application under the user's config folder ($XDG_CONFIG_HOME/Teroval on
// Linux), the registry on Windows. Values go in and come out as plain strings.
class QtSettingsStore final : public SettingsStore {
public:
    QString Read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue) override {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                           application);
        settings.beginGroup(section);
        const QVariant value = settings.value(key);
        if (!value.isValid()) {
            return defaultValue;
        }
        // An unquoted "9600,n,8,1" written by hand parses as a list whose toString() is empty.
        if (value.typeId() == QMetaType::QStringList) {
            return value.toStringList().join(',');
        }
        return value.toString();
    }

    void Write(const QString& application, const QString& section, const QString& key,
               const QString& value) override {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                           application);
        settings.beginGroup(section);
        settings.setValue(key, value);
        settings.endGroup();
        settings.sync();
    }

private:
    static constexpr const char* kOrganisation = "Teroval";
};

QtSettingsStore qtSettingsStore;
SettingsStore* testSettingsStore = nullptr;

} // namespace

SettingsStore& ActiveSettingsStore() {
    return testSettingsStore ? *testSettingsStore : qtSettingsStore;
}

void SetSettingsStoreForTest(SettingsStore* store) {
    testSettingsStore = store;
}

} // namespace platform

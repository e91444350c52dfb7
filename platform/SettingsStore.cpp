#include "platform/SettingsStore.h"

#include "platform/IniText.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace platform {
namespace {

// One INI file per application under the user's config folder ($XDG_CONFIG_HOME/Teroval on
// Linux), the registry on Windows. Values go in as plain strings and come out as the text that
// is stored: a value typed by hand ("@Rect(1 2 3 4)") is corrupt text to its reader, not an
// absent one.
class QtSettingsStore final : public SettingsStore {
public:
    QString Read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue) override {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        // The files QSettings reads, in its order: the user's for the application and for the
        // whole organisation, then the system's two.
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            for (const QString& name : {application, QString()}) {
                QFile file(
                    QSettings(QSettings::NativeFormat, scope, kOrganisation, name).fileName());
                if (!file.open(QIODevice::ReadOnly)) {
                    continue;
                }
                if (const auto text = IniValueText(file.readAll(), section, key)) {
                    return *text;
                }
            }
        }
        return defaultValue;
#else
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
#endif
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

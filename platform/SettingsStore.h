#pragma once

#include <QString>

namespace platform {

// The per-user store of text values by application, section and key. Every text reads back
// exactly as it was written.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or defaultValue when the key is absent.
    virtual QString Read(const QString& application, const QString& section, const QString& key,
                         const QString& defaultValue) = 0;
    // Creates or replaces the key; failures are not reported.
    virtual void Write(const QString& application, const QString& section, const QString& key,
                       const QString& value) = 0;
};

// The store over QSettings (organisation "Teroval", native format), unless a test has
// installed its own.
SettingsStore& ActiveSettingsStore();
void SetSettingsStoreForTest(SettingsStore* store); // nullptr restores the real one

} // namespace platform

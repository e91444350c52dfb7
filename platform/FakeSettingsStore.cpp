/*
 * Keeps the current values in a map under application, section and key, beside a separate log of
 * writes; lookups use the map alone, so clearing the log leaves the values readable.
 */
#include "platform/FakeSettingsStore.h"

namespace platform {

QString FakeSettingsStore::Read(const QString& application, const QString& section,
                                const QString& key, const QString& defaultValue) {
    const auto found = values_.find(Key{application, section, key});
    // A stored empty string comes back as it is; the default is for an absent key.
    return found == values_.end() ? defaultValue : found->second;
}

void FakeSettingsStore::Write(const QString& application, const QString& section,
                              const QString& key, const QString& value) {
    // Logged even when the value is unchanged.
    writes_.push_back({application, section, key, value});
    values_[Key{application, section, key}] = value;
}

void FakeSettingsStore::Preset(const QString& application, const QString& section,
                               const QString& key, const QString& value) {
    values_[Key{application, section, key}] = value;
}

bool FakeSettingsStore::Contains(const QString& application, const QString& section,
                                 const QString& key) const {
    return values_.count(Key{application, section, key}) != 0;
}

} // namespace platform

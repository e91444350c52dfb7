#pragma once

#include "platform/SettingsStore.h"

#include <QString>
#include <map>
#include <tuple>
#include <vector>

namespace platform {

// An in-memory settings store that keeps every write in order, for tests that care which keys
// were written and when (the INI file sorts its keys).
class FakeSettingsStore final : public SettingsStore {
public:
    struct WriteRecord {
        QString application;
        QString section;
        QString key;
        QString value;
        bool operator==(const WriteRecord&) const = default;
    };

    QString Read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue) override;
    void Write(const QString& application, const QString& section, const QString& key,
               const QString& value) override;

    // Puts a value in place without recording a write, as if an earlier run had stored it.
    void Preset(const QString& application, const QString& section, const QString& key,
                const QString& value);
    bool Contains(const QString& application, const QString& section, const QString& key) const;

    const std::vector<WriteRecord>& Writes() const { return writes_; }
    void ClearWrites() { writes_.clear(); }

private:
    using Key = std::tuple<QString, QString, QString>;
    std::map<Key, QString> values_;
    std::vector<WriteRecord> writes_;
};

// Installs a store for the lifetime of a scope and restores the real one after it.
class ScopedSettingsStoreForTest {
public:
    explicit ScopedSettingsStoreForTest(SettingsStore& store) { SetSettingsStoreForTest(&store); }
    ~ScopedSettingsStoreForTest() { SetSettingsStoreForTest(nullptr); }
    ScopedSettingsStoreForTest(const ScopedSettingsStoreForTest&) = delete;
    ScopedSettingsStoreForTest& operator=(const ScopedSettingsStoreForTest&) = delete;
};

} // namespace platform

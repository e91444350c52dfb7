#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {

// The per-user store of text values by application, section and key. Every text reads back
// exactly as it was written.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or defaultValue when the key is absent.
    virtual QString Read(const QString& application, const QString& section, const QString& key,
                         const QString& defaultValue) = 0;
    // Creates or replaces the key; failures are not reported to the caller.
    virtual void Write(const QString& application, const QString& section, const QString& key,
                       const QString& value) = 0;
};

// A settings file larger than this is not read: every value in it counts as corrupt.
inline constexpr qint64 kSettingsFileLimitBytes = qint64(1) << 20;

// What Read gives for every key of a settings file over that limit: a text that no stored
// option accepts, so each reader of an option goes the way of a corrupt value.
extern const QString kUnreadableSettingsValue;

// The user's settings file of an application, where Write stores its keys (an INI file under
// $XDG_CONFIG_HOME/Teroval on Linux; on Windows the registry key's name).
QString SettingsFileName(const QString& application);

// The real store, as at a start of the program: it reads each settings file once, when a key
// is first read from it, and a save reads its file afresh and edits only the saved key's line.
// A file that is not a regular file reads as absent; a save that changes nothing is logged
// under "teroval.settings".
std::unique_ptr<SettingsStore> CreateSettingsStore();

// The program's one real store, unless a test has installed its own.
SettingsStore& ActiveSettingsStore();
void SetSettingsStoreForTest(SettingsStore* store); // nullptr restores the real one

} // namespace platform

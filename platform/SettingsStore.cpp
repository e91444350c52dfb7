#include "platform/SettingsStore.h"

#include "platform/IniText.h"
#include "platform/Logging.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#define TEROVAL_SETTINGS_FILE 1
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

const QString kUnreadableSettingsValue = QStringLiteral("<settings file too large>");

namespace {

constexpr const char* kOrganisation = "Teroval";

#ifdef TEROVAL_SETTINGS_FILE

// How long a save waits for another copy of the program to finish its own.
constexpr int kLockWaitMs = 2000;

// The files QSettings reads for an application, in its order: the user's for the application
// and for the whole organisation, then the system's two.
std::array<QString, 4> CandidateFiles(const QString& application) {
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString system = QLibraryInfo::path(QLibraryInfo::SettingsPath);
    const QString organisation = QString::fromLatin1(kOrganisation);
    return {user + u'/' + organisation + u'/' + application + ".conf",
            user + u'/' + organisation + ".conf",
            system + u'/' + organisation + u'/' + application + ".conf",
            system + u'/' + organisation + ".conf"};
}

// A settings file as read, or why it was not.
struct FileText {
    enum class State { Missing, Unusable, OverLarge, Read };
    State state = State::Missing;
    QByteArray bytes;
    QString reason; // for Unusable and OverLarge: what the file is, after its name
};

FileText Unusable(const QString& reason) {
    return {FileText::State::Unusable, {}, reason};
}

FileText OverLarge() {
    return {FileText::State::OverLarge, {}, QStringLiteral("is larger than 1 MiB")};
}

FileText NotReadable(int error) {
    return Unusable("cannot be read: " + qt_error_string(error));
}

// What a file is by its status: Unusable or OverLarge with the reason, else fit to be read.
FileText ByStatus(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) {
        return Unusable(QStringLiteral("is not a regular file"));
    }
    if (info.st_size > kSettingsFileLimitBytes) {
        return OverLarge();
    }
    return {FileText::State::Read, {}, {}};
}

// The file's status, without opening it: Missing, Unusable, OverLarge or fit to be read.
FileText Probe(const QByteArray& name) {
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileText{} : NotReadable(errno);
    }
    return ByStatus(info);
}

// The whole file, when it is a regular file within the limit. A pipe, a device or a folder is
// never opened, so it cannot block the program or feed it without end.
FileText ReadSettingsFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (FileText probed = Probe(name); probed.state != FileText::State::Read) {
        return probed;
    }
    // Non-blocking and checked again once open: the path may have changed in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT ? FileText{} : NotReadable(errno);
    }
    struct stat info {};
    FileText file = ::fstat(fd, &info) == 0 ? ByStatus(info) : NotReadable(errno);
    if (file.state == FileText::State::Read) {
        file.bytes.reserve(qsizetype(info.st_size));
        char chunk[16384];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                file = NotReadable(errno);
                break;
            }
            if (got == 0) {
                break;
            }
            file.bytes.append(chunk, qsizetype(got));
            if (file.bytes.size() > kSettingsFileLimitBytes) { // it grew since fstat
                file = OverLarge();
                break;
            }
        }
    }
    ::close(fd);
    return file;
}

// No write permission for anyone: read-only even to a program run as root.
bool ReadOnly(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & 0222) == 0;
}

// The file a chain of symbolic links leads to: a save writes there and keeps the links.
QString LinkTarget(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

// Writes the bytes and syncs them to the disk; the error number of a failure, else 0. (QSaveFile
// itself takes a write cut short by a full disk for a whole one, and renames the half file.)
int WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : ENOSPC;
        }
        data += written;
        left -= written;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Stores the value in the file at path as the file is now, replacing it whole and atomically;
// saved is the file's new text. Empty on success, else why nothing was changed.
QString Save(const QString& path, const QString& section, const QString& key, const QString& value,
             QByteArray& saved) {
    const QString target = LinkTarget(path);
    const QString folder = QFileInfo(target).path();
    // Before anything is made beside it: a device or a folder gets no lock file.
    if (const FileText probed = Probe(QFile::encodeName(target));
        probed.state == FileText::State::Unusable || probed.state == FileText::State::OverLarge) {
        return probed.reason;
    }
    if (ReadOnly(folder)) {
        return QStringLiteral("is in a read-only folder");
    }
    if (ReadOnly(target)) {
        return QStringLiteral("is read-only");
    }
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("cannot be created: its folder cannot be made");
    }
    // Two copies of the program saving at once would each drop the other's key.
    QLockFile lock(target + ".lock");
    if (!lock.tryLock(kLockWaitMs)) {
        return lock.error() == QLockFile::LockFailedError
                   ? QStringLiteral("is being saved by another program")
                   : QStringLiteral("cannot be locked for the save");
    }
    const FileText current = ReadSettingsFile(target);
    if (current.state == FileText::State::Unusable || current.state == FileText::State::OverLarge) {
        return current.reason;
    }
    const auto text = IniTextWithValue(current.bytes, section, key, value);
    if (!text) {
        return QStringLiteral("cannot take the key without a change to another line (it ends "
                              "inside an open value)");
    }
    if (current.state == FileText::State::Read && *text == current.bytes) {
        saved = *text;
        return {};
    }
    if (text->size() > kSettingsFileLimitBytes) {
        return QStringLiteral("would grow beyond 1 MiB, which a start does not read");
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return "cannot be written: " + file.errorString();
    }
    if (const int error = WriteAll(file.handle(), *text); error != 0) {
        file.cancelWriting();
        return "cannot be written: " + qt_error_string(error);
    }
    if (!file.commit()) {
        return "cannot be written: " + file.errorString();
    }
    saved = *text;
    return {};
}

// The settings files edited as text, each read once and kept; a save reads its file afresh.
class FileSettingsStore final : public SettingsStore {
public:
    QString Read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue) override {
        for (const QString& path : CandidateFiles(application)) {
            const FileText& file = Cached(path);
            if (file.state == FileText::State::OverLarge) {
                return kUnreadableSettingsValue;
            }
            if (file.state == FileText::State::Read) {
                if (const auto text = IniValueText(file.bytes, section, key)) {
                    return *text;
                }
            }
        }
        return defaultValue;
    }

    void Write(const QString& application, const QString& section, const QString& key,
               const QString& value) override {
        const QString path = SettingsFileName(application);
        QByteArray saved;
        const QString failure = Save(path, section, key, value, saved);
        if (failure.isEmpty()) {
            files_[path] = {FileText::State::Read, saved, {}};
            lastFailure_.clear();
            return;
        }
        // A window that saves several keys into a file it cannot save reports that once.
        if (path + failure != lastFailure_) {
            qCWarning(SettingsStoreLog).noquote()
                << QStringLiteral("Settings file %1 %2: %3/%4 not saved (later saves that "
                                  "fail the same way are not logged)")
                       .arg(path, failure, section, key);
        }
        lastFailure_ = path + failure;
    }

private:
    const FileText& Cached(const QString& path) {
        auto found = files_.find(path);
        if (found == files_.end()) {
            found = files_.emplace(path, ReadSettingsFile(path)).first;
            const FileText& file = found->second;
            if (file.state == FileText::State::Unusable) {
                qCWarning(SettingsStoreLog).noquote()
                    << QStringLiteral("Settings file %1 %2: it is not read").arg(path, file.reason);
            } else if (file.state == FileText::State::OverLarge) {
                qCWarning(SettingsStoreLog).noquote()
                    << QStringLiteral("Settings file %1 %2: its values are taken as corrupt")
                           .arg(path, file.reason);
            }
        }
        return found->second;
    }

    std::map<QString, FileText> files_;
    QString lastFailure_; // the file and reason of the last save that failed
};

#else

// The registry on Windows (and the native store elsewhere), which keeps each value on its own.
// Values go in as plain strings and come out as the text that is stored.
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
};

#endif

SettingsStore* testSettingsStore = nullptr;

} // namespace

QString SettingsFileName(const QString& application) {
#ifdef TEROVAL_SETTINGS_FILE
    return CandidateFiles(application)[0];
#else
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, application)
        .fileName();
#endif
}

std::unique_ptr<SettingsStore> CreateSettingsStore() {
#ifdef TEROVAL_SETTINGS_FILE
    return std::make_unique<FileSettingsStore>();
#else
    return std::make_unique<QtSettingsStore>();
#endif
}

SettingsStore& ActiveSettingsStore() {
    static const std::unique_ptr<SettingsStore> programStore = CreateSettingsStore();
    return testSettingsStore ? *testSettingsStore : *programStore;
}

void SetSettingsStoreForTest(SettingsStore* store) {
    testSettingsStore = store;
}

} // namespace platform

#pragma once

// Settings files for tests: written and read as bytes, compared line by line, the store's log
// lines caught, and a guard that frees a read blocked on a named pipe.

#include "platform/IniText.h"
#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace test {

// The file's bytes; nullopt when it cannot be read.
inline std::optional<QByteArray> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Puts the file in place, its folder made; nullopt removes it.
inline void PutFile(const QString& path, const std::optional<QByteArray>& bytes) {
    QFile::remove(path);
    if (!bytes) {
        return;
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(*bytes), bytes->size());
}

// The lines of a text without their line ends (a last line end opens no line).
inline QList<QByteArray> Lines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// What changed between two texts, as lines: the lines of before and of after between the
// common lines at the start and at the end.
struct LineChange {
    QList<QByteArray> removed;
    QList<QByteArray> added;
};

inline LineChange ChangedLines(const QByteArray& before, const QByteArray& after) {
    const QList<QByteArray> a = Lines(before);
    const QList<QByteArray> b = Lines(after);
    qsizetype start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start]) {
        ++start;
    }
    qsizetype end = 0;
    while (end < a.size() - start && end < b.size() - start &&
           a[a.size() - 1 - end] == b[b.size() - 1 - end]) {
        ++end;
    }
    return {a.mid(start, a.size() - start - end), b.mid(start, b.size() - start - end)};
}

// Every message of the "teroval.settings" category while it lives.
class SettingsLog {
public:
    SettingsLog() {
        current_ = this;
        previous_ = qInstallMessageHandler(&SettingsLog::Handle);
    }
    ~SettingsLog() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    SettingsLog(const SettingsLog&) = delete;
    SettingsLog& operator=(const SettingsLog&) = delete;

    QStringList Lines;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (current_ && context.category && QByteArray(context.category) == "teroval.settings") {
            current_->Lines << text;
        } else if (current_ && current_->previous_) {
            current_->previous_(type, context, text);
        }
    }
    static inline SettingsLog* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

// Frees a read that a named pipe holds: only a hang waits this long, after which the guard
// opens the pipe's other end and closes it, so the reader sees the end of the pipe.
class PipeHangGuard {
public:
    explicit PipeHangGuard(const QString& fifo)
        : path_(QFile::encodeName(fifo)), thread_([this] { Watch(); }) {}
    ~PipeHangGuard() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    PipeHangGuard(const PipeHangGuard&) = delete;
    PipeHangGuard& operator=(const PipeHangGuard&) = delete;

    bool Freed() const { return freed_; }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
            return;
        }
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            freed_ = true;
            ::close(fd);
        }
    }
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> freed_{false};
    std::thread thread_;
};

// A fresh real store, as at a new start of the program, installed while it lives.
class FreshStore {
public:
    FreshStore() : store_(platform::CreateSettingsStore()) {
        platform::SetSettingsStoreForTest(store_.get());
    }
    ~FreshStore() { platform::SetSettingsStoreForTest(nullptr); }
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

    platform::SettingsStore& operator*() { return *store_; }
    platform::SettingsStore* operator->() { return store_.get(); }

private:
    std::unique_ptr<platform::SettingsStore> store_;
};

} // namespace test

#include "snapshot/SnapshotSink.h"

#include "snapshot/SnapshotFormat.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace snapshot {
namespace {

// Writes all of bytes at offset; false as soon as the system takes no more.
bool WriteAllAt(int fd, std::string_view bytes, int64_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), off_t(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
        offset += written;
    }
    return true;
}

} // namespace

FileSink::FileSink(const QString& path) : path_(path) {}

FileSink::~FileSink() {
    Close();
}

bool FileSink::Open() {
    Close();
    failed_ = false;
    cut_ = false;
    end_ = 0;
    const QByteArray name = QFile::encodeName(path_);
    // Look before opening: opening a serial line raises its control lines, and a pipe with no
    // reader would hold the whole program.
    struct stat status {};
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return false;
    }
    // Not emptied yet: what is opened may not be the file looked at.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool FileSink::WriteLine(std::string_view bytes) {
    if (fd_ < 0 || cut_) {
        return false;
    }
    std::string line(bytes);
    line += kLineEnd;
    if (WriteAllAt(fd_, line, end_)) {
        end_ += int64_t(line.size());
        return true;
    }
    failed_ = true;
    // A disk that filled in the middle of the line: the part written is cut off, so the file
    // ends with its last whole line, and the next line (the end marker) goes where it stood.
    cut_ = ::ftruncate(fd_, off_t(end_)) != 0;
    return false;
}

bool FileSink::Close() {
    if (fd_ < 0) {
        return false;
    }
    // A full disk may show only when the data reaches it; a file system that cannot sync says
    // EINVAL.
    const bool synced = ::fsync(fd_) == 0 || errno == EINVAL;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return !failed_ && synced && closed;
}

} // namespace snapshot

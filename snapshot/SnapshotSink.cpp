#include "snapshot/SnapshotSink.h"

#include "snapshot/SnapshotFormat.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace snapshot {

FileSink::FileSink(const QString& path) : file_(path) {}

FileSink::~FileSink() {
    Close();
}

bool FileSink::Open() {
    failed_ = false;
    return file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool FileSink::WriteLine(std::string_view bytes) {
    if (!file_.isOpen()) {
        return false;
    }
    std::string line(bytes);
    line += kLineEnd;
    const auto size = static_cast<qint64>(line.size());
    if (file_.write(line.data(), size) != size) {
        failed_ = true;
        return false;
    }
    return true;
}

bool FileSink::Close() {
    if (!file_.isOpen()) {
        return false;
    }
    // A full disk may show only when the data reaches it; a device that cannot sync says EINVAL.
    const bool synced = ::fsync(file_.handle()) == 0 || errno == EINVAL;
    file_.close();
    const bool ok = !failed_ && synced && file_.error() == QFileDevice::NoError;
    failed_ = false;
    return ok;
}

} // namespace snapshot

// Makes a file or a directory refuse writes, to root as well: the permission bits stop
// everyone else, the immutable attribute (where the file system has it) stops root too.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing {

inline bool SetImmutable(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Read-only for everyone; undo with MakeWritable before the test's directory is removed.
inline void MakeReadOnly(const QString& path) {
    struct stat st;
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) == 0)
        ::chmod(p.constData(), S_ISDIR(st.st_mode) ? 0500 : 0400);
    if (::geteuid() == 0)
        SetImmutable(path, true);
}

inline void MakeWritable(const QString& path) {
    if (::geteuid() == 0)
        SetImmutable(path, false);
    struct stat st;
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) == 0)
        ::chmod(p.constData(), S_ISDIR(st.st_mode) ? 0700 : 0600);
}

// Whether a new file can still be made in the directory (then MakeReadOnly had no effect here).
inline bool TakesNewFiles(const QString& dir) {
    const QByteArray probe = QFile::encodeName(dir + QStringLiteral("/.probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace testing

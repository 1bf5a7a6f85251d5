#include "platform/inputfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace valtrin {

namespace {

constexpr const char* kUnreadable = "kann nicht gelesen werden: ";

[[noreturn]] void Unreadable(const std::string& reason) {
    throw InputFileError(kUnreadable + reason);
}

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "eine benannte Pipe (FIFO), keine gewöhnliche Datei";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "ein Gerät, keine gewöhnliche Datei";
    if (S_ISSOCK(mode))
        return "ein Socket, keine gewöhnliche Datei";
    return "keine gewöhnliche Datei";
}

// Why a file that is not a regular one is refused.
std::string NoFile(mode_t mode) {
    return S_ISDIR(mode) ? ErrorReason(EISDIR) : KindOf(mode);
}

// Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string MegabytesText(std::size_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

// Opens as OpenInputFile does, O_NONBLOCK still set; `st` is the opened file's, `pipe` says it is
// a pipe a shell made.
int OpenChecked(const std::string& path, bool acceptPipe, struct stat& st, bool& pipe);

// Without O_NONBLOCK: reads wait as they always do (a pipe's writer, a network file system).
void Blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        Unreadable(ErrorReason(error));
    }
}

// Reads up to limit + 1 bytes, so the caller can tell a file of exactly limit bytes from a longer one.
// A regular file is read in one go: its size and one byte more, the short read showing its end.
// O_NONBLOCK means nothing for a regular file, so only a pipe is switched back to waiting reads.
std::string ReadUpTo(const std::string& path, std::size_t limit) {
    struct stat st;
    bool pipe = false;
    // What stat finds a regular file is opened without a second look at what was opened: with
    // O_NONBLOCK kept, nothing put there in between can make a read wait, and a read that would
    // wait has it looked at then.
    bool looked = false;
    int fd;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        fd = ::open(path.c_str(), kOpenFlags);
        if (fd < 0)
            Unreadable(ErrorReason(errno));
    } else {
        fd = OpenChecked(path, true, st, pipe);
        looked = true;
        if (pipe)
            Blocking(fd);
    }
    const bool regular = S_ISREG(st.st_mode);
    const auto known = static_cast<std::size_t>(regular && st.st_size > 0 ? st.st_size : 0);
    std::string text(std::min(known, limit) + 1, '\0');
    std::size_t size = 0;
    while (size <= limit) {
        if (size == text.size())
            text.resize(std::min(std::max(2 * size, std::size_t{65536}), limit + 1));
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        // A file system that does take O_NONBLOCK for a regular file: wait as for any other.
        if (n < 0 && errno == EAGAIN && regular) {
            if (!looked) {
                const bool seen = ::fstat(fd, &st) == 0;
                const int error = errno;
                if (!seen || !S_ISREG(st.st_mode)) {
                    ::close(fd);
                    Unreadable(seen ? NoFile(st.st_mode) : ErrorReason(error));
                }
                looked = true;
            }
            Blocking(fd);
            continue;
        }
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            Unreadable(ErrorReason(error));
        }
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
        if (regular && size == known && size < text.size())
            break;
    }
    ::close(fd);
    text.resize(size);
    return text;
}

} // namespace

std::string ErrorReason(int error) {
    switch (error) {
    case ENOENT:
        return "Datei oder Verzeichnis nicht gefunden";
    case EACCES:
        return "Keine Berechtigung";
    case EISDIR:
        return "Ist ein Verzeichnis";
    case ENOSPC:
        return "Kein Speicherplatz mehr auf dem Datenträger";
    case EROFS:
        return "Das Dateisystem ist nur lesbar";
    case ELOOP:
        return "Zu viele Ebenen symbolischer Links";
    case EPERM:
        return "Vorgang nicht erlaubt";
    case ENAMETOOLONG:
        return "Der Dateiname ist zu lang";
    case ENOTDIR:
        return "Ist kein Verzeichnis";
    case EEXIST:
        return "Die Datei existiert bereits";
    case ENOTEMPTY:
        return "Das Verzeichnis ist nicht leer";
    case EXDEV:
        return "Ungültiger Link über Gerätegrenzen hinweg";
    case EBUSY:
        return "Das Gerät oder die Ressource ist belegt";
    case ETXTBSY:
        return "Die Programmdatei ist belegt";
    case EDQUOT:
        return "Der zugewiesene Plattenplatz (Quota) ist überschritten";
    case EFBIG:
        return "Die Datei ist zu groß";
    case EIO:
        return "Eingabe-/Ausgabefehler";
    case EMFILE:
        return "Zu viele offene Dateien";
    case ENFILE:
        return "Zu viele offene Dateien im System";
    case ENOMEM:
        return "Nicht genügend Hauptspeicher verfügbar";
    case ENXIO:
        return "Kein solches Gerät oder keine solche Adresse";
    case ENODEV:
        return "Kein passendes Gerät gefunden";
    case EINVAL:
        return "Ungültiges Argument";
    case EAGAIN:
        return "Die Ressource ist zur Zeit nicht verfügbar";
    case EINTR:
        return "Unterbrochener Systemaufruf";
    case ESTALE:
        return "Veraltete Dateizugriffsnummer";
    default:
        return std::strerror(error);
    }
}

std::size_t PlanFileMaxBytes() {
    return std::size_t{4} << 20;
}

int OpenRegularFile(const std::string& path) {
    return OpenInputFile(path, false);
}

int OpenInputFile(const std::string& path, bool acceptPipe) {
    struct stat st;
    bool pipe = false;
    const int fd = OpenChecked(path, acceptPipe, st, pipe);
    Blocking(fd);
    return fd;
}

namespace {

int OpenChecked(const std::string& path, bool acceptPipe, struct stat& st, bool& pipe) {
    // What is plainly no file is not even opened: opening a device can have effects of its own.
    // A FIFO is opened, without waiting, to tell a named one from a pipe.
    struct stat named;
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) &&
        !(acceptPipe && S_ISFIFO(named.st_mode)))
        Unreadable(NoFile(named.st_mode));
    const int fd = ::open(path.c_str(), kOpenFlags);
    if (fd < 0)
        Unreadable(ErrorReason(errno));
    auto refuse = [fd](const std::string& reason) {
        ::close(fd);
        Unreadable(reason);
    };
    if (::fstat(fd, &st) != 0)
        refuse(ErrorReason(errno));
    // A pipe that a shell made (<(…), /dev/stdin) has its writer already; a named FIFO may have
    // none, ever.
    struct statfs fs;
    pipe = S_ISFIFO(st.st_mode) && ::fstatfs(fd, &fs) == 0 && fs.f_type == PIPEFS_MAGIC;
    if (!S_ISREG(st.st_mode) && !(acceptPipe && pipe))
        refuse(NoFile(st.st_mode));
    return fd;
}

} // namespace

std::string ReadInputFile(const std::string& path, std::size_t maxBytes) {
    std::string text = ReadUpTo(path, maxBytes);
    if (text.size() > maxBytes)
        throw InputFileError("ist zu groß (mehr als " + MegabytesText(maxBytes) + ")");
    return text;
}

std::string ReadInputFileStart(const std::string& path, std::size_t maxBytes) {
    std::string text = ReadUpTo(path, maxBytes);
    if (text.size() > maxBytes)
        text.resize(maxBytes);
    return text;
}

} // namespace valtrin

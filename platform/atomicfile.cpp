#include "platform/atomicfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace valtrin {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw FileWriteError("\"" + path + "\" kann nicht geschrieben werden: " + reason);
}

[[noreturn]] void Fail(const std::string& path, int error) {
    Fail(path, std::strerror(error));
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file a path finally names, following symbolic links, so that replacing it keeps the link.
std::filesystem::path Target(const std::string& path) {
    std::filesystem::path p(path);
    std::error_code ec;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
        std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec)
            break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view data) {
    const std::filesystem::path target = Target(path);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";

    mode_t mode;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            Fail(path, "keine gewöhnliche Datei");
        // A write-protected file stays as it is, as it would with a plain write.
        if (::access(target.c_str(), W_OK) != 0)
            Fail(path, errno);
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(path, errno);
    bool ok = WriteAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int error = errno;
    // close() can report a delayed write error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.data(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.data());
        Fail(path, error);
    }
    // Makes the rename itself durable; the new file is in place either way.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace valtrin

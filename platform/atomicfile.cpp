/*
 * Replaces a file's contents in one step: the data goes to a temporary file in the target's own
 * directory, is synced, and is then renamed over the target. Until the rename the old contents
 * stay untouched, and a failure throws FileWriteError. TemporaryPattern and RemoveStaleTemporaries
 * share the mark and the length of the random part, so leftovers of interrupted writes are
 * recognised by name; a change to the name's form has to reach both.
 */
#include "platform/atomicfile.h"

#include "platform/inputfile.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace valtrin {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw FileWriteError("\"" + path + "\" kann nicht geschrieben werden: " + reason);
}

[[noreturn]] void Fail(const std::string& path, int error) {
    Fail(path, ErrorReason(error));
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take less than it was given: of 10000 bytes it may take 4096, and the loop
        // goes on with the other 5904. On failure errno is left for the caller.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

constexpr std::string_view kTemporaryMark = ".valtrin-tmp-";
constexpr std::size_t kTemporaryRandom = 6; // the XXXXXX of mkstemp
// The age limit spares a temporary that another process may be writing right now.
constexpr std::time_t kStaleSeconds = 60;

bool IsTemporaryRandom(std::string_view s) {
    if (s.size() != kTemporaryRandom)
        return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

std::filesystem::path LinkTarget(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    // The limit ends a circle of links. The original path is then returned, still a link, and
    // WriteFileAtomically rejects it as not a regular file.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
            return p;
        const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec)
            return path;
        // A relative link counts from its own directory: /a/b/plan pointing to ../c/plan becomes
        // /a/b/../c/plan.
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return path;
}

std::string TemporaryPattern(const std::filesystem::path& target) {
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    // A target whose name is near the longest the file system takes lends its temporary only as
    // much of its name as fits, cut where a character ends.
    const long max = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = max > 0 ? static_cast<std::size_t>(max) : 255;
    // The leading dot, 13 bytes of mark and 6 random ones make 20. With a limit of 255, a name of
    // 240 bytes is cut to 235, or further back if byte 235 continues a UTF-8 character.
    const std::size_t fixed = 1 + kTemporaryMark.size() + kTemporaryRandom;
    std::string name = target.filename().string();
    if (fixed + name.size() > nameMax) {
        std::size_t cut = nameMax > fixed ? nameMax - fixed : 0;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return (dir / ("." + name + std::string(kTemporaryMark) + std::string(kTemporaryRandom, 'X'))).string();
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        // Any target's: ".NAME.valtrin-tmp-XXXXXX".
        const std::string_view name = e->d_name;
        // The length test on the next line must come first, as it keeps the subtractions from
        // wrapping around on short names.
        const std::size_t tail = kTemporaryMark.size() + kTemporaryRandom;
        if (name.size() < 1 + tail || name[0] != '.' ||
            name.substr(name.size() - tail, kTemporaryMark.size()) != kTemporaryMark ||
            !IsTemporaryRandom(name.substr(name.size() - kTemporaryRandom)))
            continue;
        // Only a plain file of ours: never a link or someone else's file.
        struct stat st;
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && now - st.st_mtime > kStaleSeconds)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
    const std::filesystem::path target = LinkTarget(path);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";

    mode_t mode;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            Fail(path, "keine gewöhnliche Datei");
        // A write-protected file stays as it is, as it would with a plain write.
        if (::access(target.c_str(), W_OK) != 0)
            Fail(path, errno);
        // mkostemp creates its file with mode 0600, so the old permissions are carried over by
        // fchmod below.
        mode = st.st_mode & 07777;
    } else {
        // umask can be read only by setting it, hence the second call to restore it. A mask of 022
        // gives a new file 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    RemoveStaleTemporaries(target);
    const std::string pattern = TemporaryPattern(target);
    // mkostemp writes the real name over the X's, so it needs a writable, terminated buffer;
    // rename and unlink use that name afterwards.
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(path, errno);
    // The sync comes before the rename, so that the target's name does not point to data not yet
    // on disk.
    bool ok = WriteAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // Saved at once, since close and unlink may overwrite errno.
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

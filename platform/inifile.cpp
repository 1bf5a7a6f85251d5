#include "platform/inifile.h"

#include "platform/atomicfile.h"
#include "platform/inputfile.h"

#include "core/numtext.h"
#include "core/xfloat.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace valtrin {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Some editors start a file with a UTF-8 byte-order mark. Names are read after it; the text
// keeps it, so a rewrite keeps it too.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Text without blanks on the left; a header needs its closing bracket, text after it is ignored.
std::optional<std::string_view> HeaderName(std::string_view t) {
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    std::size_t close = t.find(']');
    if (close == npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// One line of text_: [begin, contentEnd) is its content, [contentEnd, end) its line end (may be empty).
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
};

struct Entry {
    std::string_view key;
    std::string_view value;
};

// Comment lines never hold entries, so a commented-out "Key=1" stays out of reach.
std::optional<Entry> ParseEntry(std::string_view t) {
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return std::nullopt;
    std::size_t eq = t.find('=');
    if (eq == npos)
        return std::nullopt;
    std::string_view key = Trim(t.substr(0, eq));
    if (key.empty())
        return std::nullopt;
    return Entry{key, Trim(t.substr(eq + 1))};
}

bool BreaksLine(std::string_view s) {
    return s.find_first_of("\r\n") != npos;
}

// Rejects what would not read back as written, or would split or re-section the file.
void CheckWritable(std::string_view section, std::string_view key, std::string_view value) {
    bool ok = !BreaksLine(section) && section.find(']') == npos && Trim(section).size() == section.size() &&
              !BreaksLine(key) && !key.empty() && key.find('=') == npos && Trim(key).size() == key.size() &&
              key.front() != '[' && key.front() != ';' && key.front() != '#' && !BreaksLine(value);
    if (!ok)
        throw std::invalid_argument("not storable in a settings file: [" + std::string(section) + "] " +
                                    std::string(key));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closing can report a delayed write error, so the writer checks it.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The fallback where no new file can be made beside the old one: the whole new text written over
// the old from its start (the file is not emptied first), then cut to its length and synced.
// Only an existing regular file.
bool RewriteInPlace(const std::string& path, std::string_view text) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    bool ok = WriteAll(fd.get(), text) && ::ftruncate(fd.get(), static_cast<off_t>(text.size())) == 0 &&
              ::fsync(fd.get()) == 0;
    return fd.Close() && ok;
}

// The replacement keeps the old file's permissions; a new file gets what the umask allows.
mode_t ModeFor(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

struct IniFile::Lookup {
    std::optional<Line> line; // the line holding the key
    Entry entry;
    std::optional<Line> anchor; // last entry (or the header) of the first section of that name
};

std::optional<std::int32_t> ParseProfileInteger(std::string_view text) {
    // The program's own integer grammar, on the value without the blanks around it.
    try {
        return ParseInteger(Trim(text));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    // A FIFO, device or directory reads as no file, at once.
    int opened = -1;
    try {
        opened = OpenRegularFile(path_);
    } catch (const InputFileError&) {
        return;
    }
    Fd fd(opened);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return;
    text_.reserve(static_cast<std::size_t>(st.st_size));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            text_.clear();
            return;
        }
        if (n == 0)
            break;
        text_.append(buffer.data(), static_cast<std::size_t>(n));
    }
    // New lines follow the file's first line end.
    std::size_t nl = text_.find('\n');
    if (nl != npos && nl > 0 && text_[nl - 1] == '\r')
        eol_ = "\r\n";
}

// One pass over the text; it stops at the key, so a read never looks past the line it returns.
IniFile::Lookup IniFile::Find(std::string_view section, std::string_view key) const {
    Lookup found;
    const std::string_view text = text_;
    bool inSection = false;
    bool inFirstSection = false;
    bool sectionSeen = false;
    for (std::size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; pos < text.size();) {
        Line line{pos, 0, 0};
        std::size_t nl = text.find('\n', pos);
        if (nl == npos) {
            line.contentEnd = line.end = text.size();
        } else {
            line.contentEnd = nl > pos && text[nl - 1] == '\r' ? nl - 1 : nl;
            line.end = nl + 1;
        }
        pos = line.end;
        std::string_view t = TrimLeft(text.substr(line.begin, line.contentEnd - line.begin));
        if (auto name = HeaderName(t)) {
            inSection = SameName(*name, section);
            inFirstSection = inSection && !sectionSeen;
            if (inFirstSection) {
                sectionSeen = true;
                found.anchor = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        auto entry = ParseEntry(t);
        if (!entry)
            continue;
        if (SameName(entry->key, key)) {
            found.line = line;
            found.entry = *entry;
            return found;
        }
        if (inFirstSection)
            found.anchor = line;
    }
    return found;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    Lookup found = Find(section, key);
    return std::string(found.line ? found.entry.value : def);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    Lookup found = Find(section, key);
    if (!found.line)
        return def;
    return ParseProfileInteger(found.entry.value).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckWritable(section, key, value);
    Lookup found = Find(section, key);
    if (found.line) {
        // The key keeps its spelling from the file; its line keeps its line end.
        std::string replaced = std::string(found.entry.key) + '=' + std::string(value);
        text_.replace(found.line->begin, found.line->contentEnd - found.line->begin, replaced);
        return;
    }
    std::string added = std::string(key) + '=' + std::string(value) + eol_;
    if (found.anchor) {
        // Only the file's last line can lack a line end.
        if (found.anchor->contentEnd == found.anchor->end)
            added.insert(0, eol_);
        text_.insert(found.anchor->end, added);
        return;
    }
    if (!text_.empty() && text_.back() != '\n')
        text_ += eol_;
    text_ += '[';
    text_ += section;
    text_ += ']';
    text_ += eol_;
    text_ += added;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::Save() const {
    const std::string failure = "Unable to write to " + path_;
    // Through a symbolic link: its target is replaced, the link stays.
    const std::filesystem::path target = LinkTarget(path_);
    const std::string targetName = target.string();
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    // Only a regular file is replaced: a device, FIFO, socket or directory (also behind a link)
    // stays as it is, and so does a read-only settings file, as it would with an in-place write.
    struct stat st;
    if (::lstat(targetName.c_str(), &st) == 0 &&
        (!S_ISREG(st.st_mode) || ::access(targetName.c_str(), W_OK) != 0))
        throw Error(failure);

    RemoveStaleTemporaries(target);
    const std::string pattern = TemporaryPattern(target);
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    Fd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        // A writable file in a directory that takes no new file: rewritten where it is.
        const bool dirRefuses = errno == EACCES || errno == EPERM || errno == EROFS;
        if (dirRefuses && RewriteInPlace(targetName, text_))
            return;
        throw Error(failure);
    }
    bool ok =
        WriteAll(fd.get(), text_) && ::fchmod(fd.get(), ModeFor(targetName)) == 0 && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(tempName.data(), targetName.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.data());
        throw Error(failure);
    }
    // Makes the rename itself durable; the new file is in place either way.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0)
        ::fsync(dirFd.get());
}

bool IniFile::FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace valtrin

// Replacing a file as a whole: the old content or the new one, never a torn file.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace valtrin {

class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a temporary file beside the target (through a symbolic link: beside the file it names),
// flushes it to disk and renames it over the target. An existing file keeps its permissions, a new
// one gets 0666 less the umask. Only a regular file is replaced: a device, FIFO, socket or directory
// (also behind a link) is left alone. Throws FileWriteError with a German message naming the path.
void WriteFileAtomically(const std::string& path, std::string_view data);

// The file a path finally names, through any symbolic links (relative ones from their own
// directory); a chain that does not end is returned as the path itself.
std::filesystem::path LinkTarget(const std::filesystem::path& path);

// The mkstemp pattern of a temporary file for target: ".NAME.valtrin-tmp-XXXXXX" beside it, so that
// one left by a crash is known for what it is; NAME cut where the whole would be longer than the
// directory takes.
std::string TemporaryPattern(const std::filesystem::path& target);

// Removes this user's temporary files of this pattern in target's directory, of any target, that
// are older than a minute: a writer that was killed leaves its temporary behind, a running one is
// never that slow.
void RemoveStaleTemporaries(const std::filesystem::path& target);

} // namespace valtrin

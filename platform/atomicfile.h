// Replacing a file as a whole: the old content or the new one, never a torn file.
#pragma once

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
// one gets 0666 less the umask. Throws FileWriteError with a German message naming the path.
void WriteFileAtomically(const std::string& path, std::string_view data);

} // namespace valtrin

// Opening and reading the files the program is handed: never blocking on a pipe or a device,
// never reading without end, and the reasons in German.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace valtrin {

// The reason for an errno value as the messages give it: German for the common ones, the
// system's text for the rest.
std::string ErrorReason(int error);

// A file that cannot be read as asked. The message follows the path in a German sentence:
// "kann nicht gelesen werden: Ist ein Verzeichnis" or "ist zu groß (mehr als 4 MB)".
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most a plan or financing file may hold; far beyond any real plan.
std::size_t PlanFileMaxBytes();

// Opens a regular file (or a link to one) for reading. A FIFO, device, socket or directory is
// refused without waiting for a writer. The descriptor is the caller's to close.
int OpenRegularFile(const std::string& path);
// The same, and with acceptPipe also a pipe a shell hands over (<(…), /dev/stdin): it has its
// writer already. A named FIFO is refused all the same.
int OpenInputFile(const std::string& path, bool acceptPipe);

// The whole file or pipe; longer than maxBytes is an InputFileError.
std::string ReadInputFile(const std::string& path, std::size_t maxBytes);

// At most maxBytes of the file, without error when there is more.
std::string ReadInputFileStart(const std::string& path, std::size_t maxBytes);

} // namespace valtrin

// The settings file: an INI file read and written the way the Windows profile functions do it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace valtrin {

// A whole number as a settings value: blanks around it are ignored; decimal with an optional sign,
// or hexadecimal after "$", "x", "X", "0x" or "0X" (a 32-bit pattern, so $FFFFFFFF is -1).
// Anything else, or a decimal outside the 32-bit range, is not a number.
std::optional<std::int32_t> ParseProfileInteger(std::string_view text);

// Section and key names match without regard to ASCII case; blanks around names and values are
// ignored, and so is a UTF-8 byte-order mark that starts the file (it is kept when written). Reads take the
// first line that has the key, looking through every section of that name in file order. Writes change the
// text in memory only; Save() puts it on disk. Every line a write does not touch is kept byte for byte, and
// new lines take the file's own line end (LF for a new file).
class IniFile {
public:
    // Reads the file now; a missing or unreadable file reads as empty.
    explicit IniFile(std::string path);

    const std::string& Path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // A readable whole number other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Replaces the value where the key stands; a missing key goes after the last entry of the first
    // section of that name, a missing section to the end of the file. Names and values that would
    // break the line structure throw std::invalid_argument.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Writes a temporary file beside the target and renames it over, so the old file is either kept
    // whole or replaced whole. A symbolic link is written through to its target and stays a link.
    // Where the directory takes no new file, an existing writable file is rewritten in place
    // (flushed and synced). Throws Error("Unable to write to <path>") on any failure.
    void Save() const;

    // A regular file (or a link to one) exists at path.
    static bool FileExists(const std::string& path);

private:
    struct Lookup;
    Lookup Find(std::string_view section, std::string_view key) const;

    std::string path_;
    std::string text_;
    std::string eol_ = "\n";
};

} // namespace valtrin

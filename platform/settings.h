// The choices kept in the settings file between runs, read and written as one record.
#pragma once

#include <cstdint>
#include <string>

namespace valtrin {

struct Settings {
    bool months = false;         // Einstellungen/Monate: the term unit is months
    bool grouped = false;        // Einstellungen/Trennzeichen: amounts with thousands separators
    bool saveWindowPos = false;  // Ansicht/SaveWindowPos: the next start restores the position
    std::int32_t background = 0; // Ansicht/Background: the window's colour, in the stored encoding
    std::int32_t left = 0;       // Position/Left: the window's frame
    std::int32_t top = 0;        // Position/Top
};

// The file's entries. One that is absent or unreadable keeps its value from `current`, and so does
// every one when no regular file is at `path`.
Settings ReadSettings(const std::string& path, const Settings& current);

// Writes all six entries in their order; every other line of the file stays. The whole file is
// replaced at once, so a failed write, reported as Error "Unable to write to <path>", leaves the old
// file as it was.
void WriteSettings(const std::string& path, const Settings& settings);

} // namespace valtrin

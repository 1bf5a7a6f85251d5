/*
 * Maps the settings record to six entries in three sections of an INI file, with the caller's
 * current values as defaults when reading.
 */
#include "platform/settings.h"

#include "platform/inifile.h"

namespace valtrin {

namespace {
const char* const kSettings = "Einstellungen";
const char* const kView = "Ansicht";
const char* const kPosition = "Position";
} // namespace

Settings ReadSettings(const std::string& path, const Settings& current) {
    if (!IniFile::FileExists(path))
        return current;
    const IniFile ini(path);
    Settings s;
    // The defaults come from `current`, not from the fresh record: a file that holds nothing but
    // Left changes that one value and leaves the other five as the caller had them.
    s.months = ini.ReadBool(kSettings, "Monate", current.months);
    s.grouped = ini.ReadBool(kSettings, "Trennzeichen", current.grouped);
    s.saveWindowPos = ini.ReadBool(kView, "SaveWindowPos", current.saveWindowPos);
    s.background = ini.ReadInteger(kView, "Background", current.background);
    s.left = ini.ReadInteger(kPosition, "Left", current.left);
    s.top = ini.ReadInteger(kPosition, "Top", current.top);
    return s;
}

void WriteSettings(const std::string& path, const Settings& settings) {
    IniFile ini(path);
    ini.WriteBool(kSettings, "Monate", settings.months);
    ini.WriteBool(kSettings, "Trennzeichen", settings.grouped);
    ini.WriteBool(kView, "SaveWindowPos", settings.saveWindowPos);
    ini.WriteInteger(kView, "Background", settings.background);
    ini.WriteInteger(kPosition, "Left", settings.left);
    ini.WriteInteger(kPosition, "Top", settings.top);
    // Saving comes last, so one replacement of the file carries all six entries.
    ini.Save();
}

} // namespace valtrin

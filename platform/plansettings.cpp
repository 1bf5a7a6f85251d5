/*
 * Loads and stores one window's record in its own section of an INI file. Reading starts from the
 * defaults and fills in what the section holds. Writing opens the file anew, sets the keys of the
 * parts asked for and saves once at the end. An empty path turns both into no-ops.
 */
#include "platform/plansettings.h"

#include "platform/inifile.h"

#include <cstdint>

namespace valtrin {

namespace {

// Stands for an absent coordinate. 0 and negative numbers are real positions, for instance on a
// screen left of the main one, so neither could mark a missing key.
constexpr int kNone = INT32_MIN;

std::string RecentKey(int i) {
    return "Datei" + std::to_string(i);
}

} // namespace

PlanWindowSettings PlanSettingsFile::Read() const {
    PlanWindowSettings s;
    if (path_.empty())
        return s;
    const IniFile ini(path_);
    const char* section = section_.c_str();
    s.place.width = ini.ReadInteger(section, "Width", 0);
    s.place.height = ini.ReadInteger(section, "Height", 0);
    const int left = ini.ReadInteger(section, "Left", kNone);
    const int top = ini.ReadInteger(section, "Top", kNone);
    if (left != kNone && top != kNone) {
        s.place.left = left;
        s.place.top = top;
    }
    s.place.maximized = ini.ReadBool(section, "Maximized", false);
    for (int i = 1; i <= kRecentPlanFiles; ++i) {
        // Empty entries are skipped and the list closes up: with just Datei1 and Datei3 filled,
        // Datei3 becomes the second element.
        std::string file = ini.ReadString(section, RecentKey(i), "");
        if (!file.empty())
            s.recentFiles.push_back(std::move(file));
    }
    s.folder = ini.ReadString(section, "Ordner", "");
    return s;
}

void PlanSettingsFile::Write(const PlanWindowSettings& s, unsigned parts) const {
    if (path_.empty())
        return;
    IniFile ini(path_);
    const char* section = section_.c_str();
    if (parts & Place) {
        const WindowPlaceRecord& p = s.place;
        if (p.left && p.top) {
            ini.WriteInteger(section, "Left", *p.left);
            ini.WriteInteger(section, "Top", *p.top);
        }
        ini.WriteInteger(section, "Width", p.width);
        ini.WriteInteger(section, "Height", p.height);
        if (p.maximized)
            ini.WriteBool(section, "Maximized", *p.maximized);
    }
    if (parts & RecentFiles) {
        for (int i = 1; i <= kRecentPlanFiles; ++i) {
            // Keys count from 1, the list from 0. With two files, Datei1 and Datei2 take elements
            // 0 and 1, and Datei3 to Datei6 are emptied where they held a name.
            const std::size_t at = static_cast<std::size_t>(i - 1);
            // Keys beyond the list are emptied where they stand, not added.
            if (at < s.recentFiles.size() || !ini.ReadString(section, RecentKey(i), "").empty())
                ini.WriteString(section, RecentKey(i), at < s.recentFiles.size() ? s.recentFiles[at] : "");
        }
    }
    // An empty folder leaves the stored one as it is.
    if ((parts & Folder) && !s.folder.empty())
        ini.WriteString(section, "Ordner", s.folder);
    ini.Save();
}

} // namespace valtrin

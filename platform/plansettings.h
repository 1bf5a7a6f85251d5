// What the plan family's windows keep in valtrin.ini, each under a section of its own: the place and
// size of the window, the recently used plan files and the folder of the last file dialog. Each write
// reads the file anew and changes only its own keys, so the main window's keys, which it writes at the
// program's end, stay as they are.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace valtrin {

inline constexpr int kRecentPlanFiles = 6;

// A window's frame position and size.
struct WindowPlaceRecord {
    std::optional<int> left, top;  // both or neither
    int width = 0, height = 0;     // 0: none kept
    std::optional<bool> maximized; // only for windows that keep it
};

struct PlanWindowSettings {
    WindowPlaceRecord place;
    std::vector<std::string> recentFiles; // newest first, at most kRecentPlanFiles
    std::string folder;
};

class PlanSettingsFile {
public:
    // An empty path: nothing is read (the defaults) and nothing written.
    PlanSettingsFile(std::string iniPath, std::string section)
        : path_(std::move(iniPath)), section_(std::move(section)) {}

    PlanWindowSettings Read() const;

    // Read-modify-write of the keys named; an error of the file (IniFile's) is thrown.
    enum Part : unsigned { Place = 1, RecentFiles = 2, Folder = 4 };
    void Write(const PlanWindowSettings& settings, unsigned parts) const;

private:
    std::string path_;
    std::string section_;
};

} // namespace valtrin

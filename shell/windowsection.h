// A window's own section of valtrin.ini: its place and size, the folder its file dialog was
// last used in, its recently used files. Every window of the family keeps these alike.
#pragma once

#include "platform/plansettings.h"
#include "shell/windowparts.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <string>

class QWidget;

namespace valtrin::plan {

class WindowSection {
public:
    // `keepsMaximized`: the window comes back maximized when it was so.
    WindowSection(QWidget* window, std::string section, QString iniPath, bool keepsMaximized);

    // The window at its saved place, else `wanted` centred on the screen; never larger than the
    // screen. Also takes the folder the file dialog was last used in.
    void RestorePlace(QSize wanted);
    // The place and the folder, as closing writes them.
    void SavePlace();

    // The file dialog of `choice`, opened beside `near` (a file) when given, else where a file
    // was last chosen here, else beside the newest recent file. The chosen paths (empty when
    // cancelled); their folder is the one the next dialog opens in.
    QStringList Choose(FileChoice choice, const QString& near = QString(), QString* chosenFilter = nullptr);
    // A file was taken from or written to `path`: its folder is where the next dialog opens.
    void Used(const QString& path);

    QStringList RecentFiles() const;
    // `path` first in the recently used files.
    void Remember(const QString& path);

private:
    PlanSettingsFile Settings() const;

    QWidget* window_;
    std::string section_;
    QString iniPath_;
    bool keepsMaximized_;
    QString folder_;
};

} // namespace valtrin::plan

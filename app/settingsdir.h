// Where valtrin.ini lives: the working directory at start (a terminal user's rule), or a folder the
// command line names — the desktop entry names the desktop's own configuration folder.
#pragma once

#include <QString>

namespace valtrin {

// $XDG_CONFIG_HOME/valtrin, or ~/.config/valtrin where that is unset or not absolute.
QString DesktopSettingsDir();

// The folder as an absolute path, made (mode 0700, missing parents too) when it is missing. A
// folder that cannot be made is returned all the same: writing the settings then says why.
QString PrepareSettingsDir(const QString& dir);

} // namespace valtrin

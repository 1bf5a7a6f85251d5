// The program's six windows, created at start in a fixed order and destroyed at the end.
#pragma once

#include <QString>

// `iniDir`: where the settings file is, the working directory as the program started.
void CreateForms(const QString& iniDir);
// Destroys the secondary windows, then the main window, which writes the settings file.
void DestroyForms();

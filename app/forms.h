// The program's six windows, created at start in a fixed order and destroyed at the end.
#pragma once

#include <QString>

class TAboutForm;
class TConvForm;
class TDatForm;
class TMemoForm;
class TTableForm;

// The secondary windows' instances; MainForm is in mainunit.h. Only the program and the tests
// reach a window through them: the windows themselves are handed what they need.
extern TAboutForm* AboutForm;
extern TTableForm* TableForm;
extern TConvForm* ConvForm;
extern TDatForm* DatForm;
extern TMemoForm* MemoForm;

// `iniDir`: where the settings file is, the working directory as the program started.
void CreateForms(const QString& iniDir);
// Destroys the secondary windows, then the main window, which writes the settings file.
void DestroyForms();

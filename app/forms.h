// The program's six windows, created at start in a fixed order and destroyed at the end.
#pragma once

void CreateForms();
// Destroys the secondary windows, then the main window, which writes the settings file.
void DestroyForms();

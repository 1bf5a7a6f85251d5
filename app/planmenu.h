// "Extras > Finanzierungsplan...": the plan window, made from its module the first time it is
// opened and kept to the end of the program.
#pragma once

#include "plan/planmodule.h"

#include <QString>

#include <functional>

class QMainWindow;
class TMainForm;

namespace valtrin {

// Adds the item to the main window's "Extras" menu.
void AddPlanMenu(TMainForm* form);

// The item's handler: creates the window on first use, then shows and raises it.
void PlanMenuClick();

// The window once it exists, else null.
QMainWindow* PlanWindow();

// At the program's end: closes the window, which asks about unsaved changes. False when the user
// keeps it open, and the program goes on.
bool ClosePlanWindow();
void DestroyPlanWindow();

// What the main window hands over when the plan window takes its fields.
PlanTakeOver MainWindowFields();

// How the window is made. Empty (the default): from the module beside the program. Tests that
// link the plan library set their own.
using PlanWindowMaker = std::function<QMainWindow*(const PlanHost&)>;
void SetPlanWindowMaker(PlanWindowMaker maker);

// The module's file, and a maker from it; throws Error with a message for the box when the
// module is missing or refused.
QString PlanModulePath();
PlanWindowMaker LoadPlanModule(const QString& path);

} // namespace valtrin

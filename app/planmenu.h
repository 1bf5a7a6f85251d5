// "Extras > Finanzierungsplan...", "Extras > Angebote vergleichen..." and "Extras >
// Gesamtfinanzierung...": the plan window, the compare window and the financing window, made from
// their module the first time each is opened and kept to the end of the program.
#pragma once

#include "modules/hostinterface.h"

#include <QString>

#include <functional>

class QMainWindow;
class TMainForm;

namespace valtrin {

// Adds the items to the main window's "Extras" menu.
void AddPlanMenu(TMainForm* form);

// The item's handler: creates the window on first use, then shows and raises it.
void PlanMenuClick();

// The window once it exists, else null.
DocumentWindow* PlanWindow();

// A file from the command line: the window is made on first use, reads the file and is shown and
// raised when it could; false when it refused the file (it has said why) and stays as it was.
bool OpenPlanFile(const QString& path);
// The same for a financing, in the module's financing window.
bool OpenFinancingFile(const QString& path);
DocumentWindow* FinancingWindow();
// "Extras > Gesamtfinanzierung..." (also from the plan window): made on first use, shown, raised.
void FinancingMenuClick();

// The compare window's item (also opened from the plan window): made on first use, shown, raised.
void CompareMenuClick();
QMainWindow* CompareWindow();

// At the program's end: closes the plan window, which asks about unsaved changes, and then the
// compare window. False when the user keeps the plan window open, and the program goes on.
bool ClosePlanWindow();
void DestroyPlanWindow();
// At an end without "Beenden" (an end signal): what closing the windows writes, their places,
// without asking anything.
void SavePlanWindowPlaces();

// What the main window hands over when the plan window takes its fields.
PlanTakeOver MainWindowFields();

// How the window is made. Empty (the default): from the module beside the program. Tests that
// link the plan library set their own.
using PlanWindowMaker = std::function<DocumentWindow*(const PlanHost&)>;
void SetPlanWindowMaker(PlanWindowMaker maker);
using CompareWindowMaker = std::function<QMainWindow*(const CompareHost&)>;
void SetCompareWindowMaker(CompareWindowMaker maker);
// The financing window's maker; one that returns null makes none.
void SetFinancingWindowMaker(PlanWindowMaker maker);

// The module's file, and its factory (loaded once, kept to the end); throws Error with a message
// for the box when the module is missing or refused.
QString PlanModulePath();
PlanWindowFactory* LoadPlanModule(const QString& path);

} // namespace valtrin

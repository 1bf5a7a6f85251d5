// What the program and the plan module share: the window is built inside the module, which
// the program loads the first time the window is opened, so neither the window nor its chart
// and print libraries cost anything at start. Only this header crosses the boundary.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <optional>

namespace valtrin {

// What the program sees of a window with a document (the plan and the financing window; built on
// shell/documentshell.h): a main window that opens a file.
class DocumentWindow : public QMainWindow {
public:
    using QMainWindow::QMainWindow;
    // Reads the file into the window; false when it refused it (it has said why) and stays as it was.
    virtual bool Open(const QString& path) = 0;
    // The window's place into valtrin.ini, as closing writes it; for an end without closing.
    virtual void SavePlace() = 0;
};

// The main window's fields as the plan window takes them over: texts as the user sees them,
// read by the plan window's own rules. Exactly one of repayment and payment is set.
struct PlanTakeOver {
    QString principal;
    QString interest;
    std::optional<QString> repayment;
    std::optional<QString> payment;
    std::optional<YearMonth> firstPayment;
};

// What the plan window holds right now, for the compare window's "Aktuellen Plan hinzufügen".
struct CurrentPlanState {
    bool open = false;             // a plan window is on screen
    std::optional<PlanInput> plan; // its last good plan, if its inputs read as one
    QString problem;               // else what is wrong with them
    QString file;                  // its plan file, if any
};

// What the program hands the plan window. The window reads the program's state only through
// these, never from another window's widgets.
struct PlanHost {
    // The main window's fields, from the main window's own source function.
    std::function<PlanTakeOver()> mainWindowPlan;
    std::function<Separators()> separators;
    QString iniPath; // valtrin.ini; the window keeps its own section in it
    QIcon windowIcon;
    // Shows the compare window, made on first use and kept by the program; null when there is none.
    std::function<QMainWindow*()> openCompare;
    // Shows the compare window and adds the plan as an offer; `file` is the plan's file (its name
    // names an offer without a name), or empty. Filled in by the module, which makes both windows.
    std::function<void(const PlanInput& plan, const QString& file)> addToComparison;
    // Show the plan window and the financing window, each made on first use and kept by the
    // program; null when there is none.
    std::function<QMainWindow*()> openPlan;
    std::function<QMainWindow*()> openFinancing;
    // The plan on the plan window's screen, for the financing's "Vom Plan übernehmen"; filled in
    // by the module.
    std::function<CurrentPlanState()> currentPlan;
    // Shows the plan window with `plan`, a loan of the financing named `title`, and hands the plan
    // to `apply` each time the user takes it back. Filled in by the module.
    std::function<void(const PlanInput& plan, const QString& title,
                       std::function<void(const PlanInput&)> apply)>
        editInPlanWindow;
};

// What the program hands the compare window.
struct CompareHost {
    // The plan on the plan window's screen; filled in by the module, which makes both windows.
    std::function<CurrentPlanState()> currentPlan;
    QString iniPath; // the window keeps its place in its own section
    QIcon windowIcon;
};

// The module's entry: one instance, made by the plugin loader.
class PlanWindowFactory {
public:
    virtual ~PlanWindowFactory() = default;
    // A new, hidden plan window; the caller owns it.
    virtual DocumentWindow* CreatePlanWindow(const PlanHost& host) = 0;
    // A new, hidden compare window; the caller owns it.
    virtual QMainWindow* CreateCompareWindow(const CompareHost& host) = 0;
    // A new, hidden financing window; the caller owns it.
    virtual DocumentWindow* CreateFinancingWindow(const PlanHost& host) = 0;
};

} // namespace valtrin

// The plugin loader compares this id; raise its version with every change of the types above,
// so a program never takes a module built against other ones.
#define VALTRIN_PLAN_FACTORY_IID "io.github.valtrin.PlanWindowFactory/5"
Q_DECLARE_INTERFACE(valtrin::PlanWindowFactory, VALTRIN_PLAN_FACTORY_IID)

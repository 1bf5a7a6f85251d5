// What the window module asks of the family module: the compare window and the financing window,
// with the offers' and the financing's arithmetic and files. They live in valtrin-planfamily.so
// beside the window module, loaded the first time either window is opened, so the plan window
// alone does not map their code.
#pragma once

#include "core/plan.h"
#include "modules/hostinterface.h"
#include "modules/moduleentry.h"

#include <QString>
#include <QtPlugin>

class QMainWindow;

namespace valtrin::plan {

class FamilyWindows {
public:
    virtual ~FamilyWindows() = default;
    // A new, hidden window each; the caller owns it.
    virtual QMainWindow* CreateCompareWindow(const CompareHost& host) = 0;
    virtual DocumentWindow* CreateFinancingWindow(const PlanHost& host) = 0;
    // Adds `plan` to `compare` (a window made above) as an offer; `file` names an offer without
    // a name.
    virtual void AddPlan(QMainWindow* compare, const PlanInput& plan, const QString& file) = 0;
};

using FamilyWindowsSource = ModuleSource<FamilyWindows>;

// The family module, loaded on first use and kept; as Charts().
FamilyWindows& Family();

} // namespace valtrin::plan

// Raise the version with every change of the types above or of planmodule.h's.
#define VALTRIN_FAMILY_MODULE_IID "io.github.valtrin.FamilyWindowsSource/2"
Q_DECLARE_INTERFACE(valtrin::plan::FamilyWindowsSource, VALTRIN_FAMILY_MODULE_IID)

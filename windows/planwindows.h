// The module's windows wired together through the hosts' typed callbacks: the plan window adds its
// plan to the comparison, the compare window and the financing window ask for the plan on screen,
// the financing window has a loan edited in the plan window. Only this place knows the classes;
// no window includes another's header.
#pragma once

#include "modules/hostinterface.h"

#include <QPointer>

class QMainWindow;
class TPlanForm;

namespace valtrin::plan {

class PlanWindows {
public:
    // A new, hidden window each, as the factory makes them; the caller owns it.
    DocumentWindow* CreatePlanWindow(PlanHost host);
    QMainWindow* CreateCompareWindow(CompareHost host);
    DocumentWindow* CreateFinancingWindow(PlanHost host);

private:
    CurrentPlanState CurrentPlan() const;

    QPointer<TPlanForm> plan_;
    // From the family module.
    QPointer<QMainWindow> compare_;
    QPointer<DocumentWindow> financing_;
};

} // namespace valtrin::plan

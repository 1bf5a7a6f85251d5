// The module's two windows wired together through the hosts' typed callbacks: the plan window adds
// its plan to the comparison, the compare window asks for the plan on screen. Only this place knows
// both classes; neither window includes the other.
#pragma once

#include "plan/planmodule.h"

#include <QPointer>

class QMainWindow;
class TCompareForm;
class TPlanForm;

namespace valtrin::plan {

class PlanWindows {
public:
    // A new, hidden window each, as the factory makes them; the caller owns it.
    QMainWindow* CreatePlanWindow(PlanHost host);
    QMainWindow* CreateCompareWindow(CompareHost host);

private:
    QPointer<TPlanForm> plan_;
    QPointer<TCompareForm> compare_;
};

} // namespace valtrin::plan

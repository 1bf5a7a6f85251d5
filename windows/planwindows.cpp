#include "windows/planwindows.h"

#include "modules/familymodule.h"
#include "planwindow/planwindow.h"

namespace valtrin::plan {

DocumentWindow* PlanWindows::CreatePlanWindow(PlanHost host) {
    // The compare window is the program's to make and show; once shown it is the one made here.
    host.addToComparison = [this, open = host.openCompare](const PlanInput& plan, const QString& file) {
        if (open)
            open();
        if (compare_)
            Family().AddPlan(compare_, plan, file);
    };
    plan_ = new TPlanForm(std::move(host));
    return plan_;
}

CurrentPlanState PlanWindows::CurrentPlan() const {
    CurrentPlanState current;
    // A closed plan window holds no plan the user sees.
    if (!plan_ || !plan_->isVisible())
        return current;
    current.open = true;
    if (const PlanInput* in = plan_->Input())
        current.plan = *in;
    else
        current.problem = plan_->Problem();
    current.file = plan_->FilePath();
    return current;
}

QMainWindow* PlanWindows::CreateCompareWindow(CompareHost host) {
    host.currentPlan = [this] { return CurrentPlan(); };
    compare_ = Family().CreateCompareWindow(host);
    return compare_;
}

DocumentWindow* PlanWindows::CreateFinancingWindow(PlanHost host) {
    host.currentPlan = [this] { return CurrentPlan(); };
    host.editInPlanWindow = [this, open = host.openPlan](const PlanInput& plan, const QString& title,
                                                         std::function<void(const PlanInput&)> apply) {
        if (open)
            open();
        if (plan_)
            plan_->EditPart(plan, title, std::move(apply));
    };
    financing_ = Family().CreateFinancingWindow(host);
    return financing_;
}

} // namespace valtrin::plan

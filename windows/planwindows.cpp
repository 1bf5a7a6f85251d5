#include "windows/planwindows.h"

#include "modules/familymodule.h"
#include "planwindow/planwindow.h"

#include <QScreen>

#include <cstdlib>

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

namespace {

// A window opened from another that would lie over it exactly is moved down and right, within
// the screen, so that both are seen.
void OffsetFrom(QWidget* window, const QWidget* from) {
    const QPoint near = window->pos() - from->pos();
    if (std::abs(near.x()) > 24 || std::abs(near.y()) > 24)
        return;
    QPoint at = from->pos() + QPoint(40, 40);
    if (const QScreen* screen = from->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::max(room.left(), std::min(at.x(), room.right() - window->frameGeometry().width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - window->frameGeometry().height())));
    }
    // A screen too small to hold both apart: the offset wins over the screen's edge.
    if (const QPoint still = at - from->pos(); std::abs(still.x()) <= 24 && std::abs(still.y()) <= 24)
        at = from->pos() + QPoint(40, 40);
    window->move(at);
}

} // namespace

DocumentWindow* PlanWindows::CreateFinancingWindow(PlanHost host) {
    host.currentPlan = [this] { return CurrentPlan(); };
    host.editInPlanWindow = [this, open = host.openPlan](const PlanInput& plan, const QString& title,
                                                         std::function<void(const PlanInput&)> apply) {
        if (open)
            open();
        if (!plan_)
            return;
        plan_->EditPart(plan, title, std::move(apply));
        if (financing_)
            OffsetFrom(plan_, financing_);
    };
    financing_ = Family().CreateFinancingWindow(host);
    return financing_;
}

} // namespace valtrin::plan

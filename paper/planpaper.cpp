/*
 * Hands the print module the same page layout and painting routine for both printing and preview.
 */
#include "paper/planpaper.h"

#include "modules/printmodule.h"

namespace valtrin::plan {

void PrintPlan(QWidget* parent, const PlanPrint& print) {
    Printing().Print(parent, "planPrintDialog", SetPlanPageLayout,
                     [&](QPagedPaintDevice* p) { PaintPlan(p, print); });
}

void PreviewPlan(QWidget* parent, PlanInput input, std::shared_ptr<const PlanResult> plan,
                 const Separators& seps) {
    // The callback holds references to this function's parameters, so it must not run after the
    // return; each painting reads the date anew.
    Printing().Preview(parent, "planPrintPreview", SetPlanPageLayout, [&](QPagedPaintDevice* p) {
        PaintPlan(p, {&input, plan.get(), seps, QDate::currentDate()});
    });
}

} // namespace valtrin::plan

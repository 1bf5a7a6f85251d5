// The plan on the printer and in the print preview. Part of the chart module; the dialogs
// themselves come from the print module.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"
#include "paper/plandocument.h"

#include <memory>

class QWidget;

namespace valtrin::plan {

// The print dialog, then the plan on the chosen printer.
void PrintPlan(QWidget* parent, const PlanPrint& print);
// The print preview of the plan; it keeps its own copy of the plan while it is open.
void PreviewPlan(QWidget* parent, PlanInput input, std::shared_ptr<const PlanResult> plan,
                 const Separators& seps);

} // namespace valtrin::plan

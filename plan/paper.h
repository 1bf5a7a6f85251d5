// The print dialog and the print preview, as the plan and the financing use them. Part of the
// chart module (Qt Print Support).
#pragma once

#include "core/numtext.h"
#include "core/plan.h"
#include "plan/plandocument.h"

#include <QPrinter>

#include <functional>
#include <memory>

class QWidget;

namespace valtrin::plan {

// The print dialog (object name `name`) on `printer`, then `paint` on it when accepted.
void PrintThroughDialog(QWidget* parent, QPrinter* printer, const char* name,
                        const std::function<void(QPrinter*)>& paint);
// The print preview (object name `name`) of what `paint` draws.
void PreviewThroughDialog(QWidget* parent, QPrinter* printer, const char* name,
                          const std::function<void(QPrinter*)>& paint);

// The print dialog, then the plan on the chosen printer.
void PrintPlan(QWidget* parent, const PlanPrint& print);
// The print preview of the plan; it keeps its own copy of the plan while it is open.
void PreviewPlan(QWidget* parent, PlanInput input, std::shared_ptr<const PlanResult> plan,
                 const Separators& seps);

} // namespace valtrin::plan

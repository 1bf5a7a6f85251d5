// The plan on paper: inputs, key figures, the chart, the year and the month table, with page
// numbers and the date on every page. The PDF export, printing and the print preview all paint
// this one document.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QPagedPaintDevice;
class QTextDocument;

namespace valtrin::plan {

struct PlanPrint {
    const PlanInput* input = nullptr;
    const PlanResult* plan = nullptr;
    Separators seps;
    QDate date; // of the date line
};

// The margins every page keeps; the page size is the device's (A4 for the PDF).
void SetPlanPageLayout(QPagedPaintDevice* device);

// Paints every page on `device`, which has its page layout set.
void PaintPlan(QPagedPaintDevice* device, const PlanPrint& print);

// The whole document as an A4 PDF.
QByteArray PlanPdf(const PlanPrint& print);

} // namespace valtrin::plan

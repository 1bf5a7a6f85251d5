// The plan on paper: inputs, key figures, the chart, the year and the month table, with page
// numbers and the date on every page. The PDF export, printing and the print preview all paint
// this one document.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"

#include <QByteArray>
#include <QDate>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "plan/pageframe.h"
#include "plan/planreport.h"

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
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

// Label and value, one row each.
QString TwoColumnTable(const TextRows& rows);
// A table of amounts: a header row repeated on every page, numbers to the right, a fine line under
// every row; `boldRow` set off as the sum.
QString AmountTable(const QStringList& heads, int rows, const std::function<QString(int, int)>& cell,
                    int boldRow = -1);
// The year table with its bold sum row.
QString YearTableHtml(const PlanResult& plan, const Separators& seps);
// The text of every page: 8,5 points, no ligatures (a text taken from the PDF reads "fi").
QFont PageFont();
// A document laid out for the page's body on `device`.
std::unique_ptr<QTextDocument> PageDocument(QPagedPaintDevice* device, const QFont& font, QSizeF body,
                                            const QString& html);
// The documents one after the other, each from a page of its own, every page in the frame with
// its footer.
void PaintPages(QPainter& painter, const PageFrame& frame, QPagedPaintDevice* device,
                const std::vector<QTextDocument*>& parts, const QFont& font, const QString& title,
                const QString& date);

// The whole document as an A4 PDF.
QByteArray PlanPdf(const PlanPrint& print);

} // namespace valtrin::plan

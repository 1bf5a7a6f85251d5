// The financing on paper, for the appointment at the bank: purchase and costs, the loans with
// their key figures, the budget, the burden chart, the follow-up risk and the year table, with page
// numbers and the date on every page. The PDF, printing and the preview paint this one document.
#pragma once

#include "core/financing.h"
#include "core/numtext.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QWidget;

namespace valtrin::plan {

struct FinancingPrint {
    std::shared_ptr<const FinancingInput> input;
    std::shared_ptr<const Financing> financing;
    Separators seps;
    QDate date;
};

void PaintFinancing(QPagedPaintDevice* device, const FinancingPrint& print);
QByteArray FinancingPdf(const FinancingPrint& print);

void PrintFinancing(QWidget* parent, const FinancingPrint& print);
void PreviewFinancing(QWidget* parent, const FinancingPrint& print);

} // namespace valtrin::plan

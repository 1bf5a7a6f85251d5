// A document on paper: its exports (the PDF, a table as CSV), the print dialog and the preview,
// one overload a kind of document, so that shell/document.h puts any of them on paper alike.
#pragma once

#include "core/financing.h"
#include "core/financinginput.h"
#include "core/numtext.h"
#include "core/plan.h"
#include "shell/windowparts.h"

#include <QString>

#include <memory>

class QWidget;

namespace valtrin::plan {

// The last good input and its result, as the window shows them.
template <class Input, class Result> struct DocumentPaper {
    std::shared_ptr<const Input> input;
    std::shared_ptr<const Result> result;
    Separators seps;
};

// False, the reason in the error box, when the export could not be written.
bool ExportDocument(const QString& path, ExportKind kind, const DocumentPaper<PlanInput, PlanResult>& paper);
bool ExportDocument(const QString& path, ExportKind kind,
                    const DocumentPaper<FinancingInput, Financing>& paper);
void PrintDocument(QWidget* parent, const DocumentPaper<PlanInput, PlanResult>& paper);
void PrintDocument(QWidget* parent, const DocumentPaper<FinancingInput, Financing>& paper);
// The preview keeps its own copy while it is open.
void PreviewDocument(QWidget* parent, const DocumentPaper<PlanInput, PlanResult>& paper);
void PreviewDocument(QWidget* parent, const DocumentPaper<FinancingInput, Financing>& paper);

} // namespace valtrin::plan

/*
 * Puts a plan or a financing on paper by turning the window's shared input and result into the
 * print structures the exports and the chart module take. Overloads on the paper's type choose the
 * route, so the document template calls the same three names for both kinds.
 */
#include "shell/documentpaper.h"

#include "paper/chartmodule.h"

#include <QDate>

namespace valtrin::plan {

namespace {

// The date line of every page is today's.
PlanPrint PrintOf(const DocumentPaper<PlanInput, PlanResult>& paper) {
    // Bare pointers: the print is valid only while `paper` holds its input and result, which
    // covers the calls made below.
    return {paper.input.get(), paper.result.get(), paper.seps, QDate::currentDate()};
}

FinancingPrint PrintOf(const DocumentPaper<FinancingInput, Financing>& paper) {
    return {paper.input, paper.result, paper.seps, QDate::currentDate()};
}

} // namespace

bool ExportDocument(const QString& path, ExportKind kind, const DocumentPaper<PlanInput, PlanResult>& paper) {
    return ExportPlan(path, kind, PrintOf(paper));
}

bool ExportDocument(const QString& path, ExportKind kind,
                    const DocumentPaper<FinancingInput, Financing>& paper) {
    return ExportFinancing(path, kind, PrintOf(paper));
}

void PrintDocument(QWidget* parent, const DocumentPaper<PlanInput, PlanResult>& paper) {
    Charts().PrintPlan(parent, PrintOf(paper));
}

void PrintDocument(QWidget* parent, const DocumentPaper<FinancingInput, Financing>& paper) {
    Charts().PrintFinancing(parent, PrintOf(paper));
}

void PreviewDocument(QWidget* parent, const DocumentPaper<PlanInput, PlanResult>& paper) {
    // Dereferences the input, so it must not be null; the shell's RequireGood sees to that first.
    Charts().PreviewPlan(parent, *paper.input, paper.result, paper.seps);
}

void PreviewDocument(QWidget* parent, const DocumentPaper<FinancingInput, Financing>& paper) {
    Charts().PreviewFinancing(parent, PrintOf(paper));
}

} // namespace valtrin::plan

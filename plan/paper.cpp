/*
 * Runs the print dialog and the preview around a paint function handed in by the caller. PrintPlan
 * and PreviewPlan bring an A4 printer and PaintPlan to them. Both dialogs block until closed, so
 * the lambdas can refer to local variables.
 */
#include "plan/paper.h"

#include "ui/handler.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>

namespace valtrin::plan {

namespace {

std::unique_ptr<QPrinter> A4Printer() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    SetPlanPageLayout(printer.get());
    return printer;
}

} // namespace

// The printer must outlive the call; if the dialog is cancelled, `paint` is not run.
void PrintThroughDialog(QWidget* parent, QPrinter* printer, const char* name,
                        const std::function<void(QPrinter*)>& paint) {
    QPrintDialog dialog(printer, parent);
    dialog.setObjectName(QString::fromLatin1(name));
    if (dialog.exec() == QDialog::Accepted)
        paint(printer);
}

void PreviewThroughDialog(QWidget* parent, QPrinter* printer, const char* name,
                          const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog preview(printer, parent);
    preview.setObjectName(QString::fromLatin1(name));
    preview.setWindowTitle(QStringLiteral("Valtrin - Druckvorschau"));
    // `paint` can run several times while the preview is open, so it must give the same pages
    // again. `parent` must not be null, or the connection fails.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent,
                     [&](QPrinter* p) { RunHandler([&] { paint(p); }); });
    preview.exec();
}

void PrintPlan(QWidget* parent, const PlanPrint& print) {
    const std::unique_ptr<QPrinter> printer = A4Printer();
    PrintThroughDialog(parent, printer.get(), "planPrintDialog", [&](QPrinter* p) { PaintPlan(p, print); });
}

void PreviewPlan(QWidget* parent, PlanInput input, std::shared_ptr<const PlanResult> plan,
                 const Separators& seps) {
    const std::unique_ptr<QPrinter> printer = A4Printer();
    // Input and plan were taken by value, so they last until the preview closes.
    PreviewThroughDialog(parent, printer.get(), "planPrintPreview", [&](QPrinter* p) {
        PaintPlan(p, {&input, plan.get(), seps, QDate::currentDate()});
    });
}

} // namespace valtrin::plan

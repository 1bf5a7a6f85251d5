// The print module's one PrintDialogs: Qt's print dialog and print preview on an A4 printer.
#include "modules/printmodule.h"
#include "ui/handler.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace valtrin::plan {

namespace {

void SetUpA4(QPrinter& printer, const PagePainter& layout) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    layout(&printer);
}

class LinkedPrintDialogs final : public PrintDialogs {
public:
    void Print(QWidget* parent, const char* name, const PagePainter& layout,
               const PagePainter& paint) override {
        QPrinter printer(QPrinter::HighResolution);
        SetUpA4(printer, layout);
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QString::fromLatin1(name));
        if (dialog.exec() == QDialog::Accepted)
            paint(&printer);
    }
    void Preview(QWidget* parent, const char* name, const PagePainter& layout,
                 const PagePainter& paint) override {
        QPrinter printer(QPrinter::HighResolution);
        SetUpA4(printer, layout);
        QPrintPreviewDialog preview(&printer, parent);
        preview.setObjectName(QString::fromLatin1(name));
        preview.setWindowTitle(QStringLiteral("Valtrin - Druckvorschau"));
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent,
                         [&](QPrinter* p) { RunHandler([&] { paint(p); }); });
        preview.exec();
    }
};

} // namespace

} // namespace valtrin::plan

// As valtrin_linked_charts, for the print dialogs.
extern "C" valtrin::plan::PrintDialogs* valtrin_linked_print() {
    static valtrin::plan::LinkedPrintDialogs dialogs;
    return &dialogs;
}

// The print module's one PrintDialogs: Qt's print dialog and print preview on an A4 printer.
#include "modules/printmodule.h"
#include "ui/handler.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace valtrin::plan {

namespace {

// Both dialogs on an A4 printer laid out for the document, named for the tests.
template <class Dialog, class Show>
void OnA4(QWidget* parent, const char* name, const PagePainter& layout, const Show& show) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    layout(&printer);
    Dialog dialog(&printer, parent);
    dialog.setObjectName(QString::fromLatin1(name));
    show(dialog, printer);
}

class LinkedPrintDialogs final : public PrintDialogs {
public:
    void Print(QWidget* parent, const char* name, const PagePainter& layout,
               const PagePainter& paint) override {
        OnA4<QPrintDialog>(parent, name, layout, [&](QPrintDialog& dialog, QPrinter& printer) {
            if (dialog.exec() == QDialog::Accepted)
                paint(&printer);
        });
    }
    void Preview(QWidget* parent, const char* name, const PagePainter& layout,
                 const PagePainter& paint) override {
        OnA4<QPrintPreviewDialog>(parent, name, layout, [&](QPrintPreviewDialog& preview, QPrinter&) {
            preview.setWindowTitle(QStringLiteral("Valtrin - Druckvorschau"));
            QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent,
                             [&](QPrinter* p) { RunHandler([&] { paint(p); }); });
            preview.exec();
        });
    }
};

} // namespace

} // namespace valtrin::plan

// As valtrin_linked_charts, for the print dialogs.
extern "C" valtrin::plan::PrintDialogs* valtrin_linked_print() {
    static valtrin::plan::LinkedPrintDialogs dialogs;
    return &dialogs;
}

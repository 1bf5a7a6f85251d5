// What the chart module asks of the print module: the print dialog and the print preview. Qt Print
// Support is linked only into that module, valtrin-planprint.so beside the others, loaded the
// first time a plan or a financing is printed or previewed.
#pragma once

#include "modules/moduleentry.h"

#include <QtPlugin>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace valtrin::plan {

using PagePainter = std::function<void(QPagedPaintDevice*)>;

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // On an A4 printer whose margins `layout` sets: the print dialog (object name `name`), then
    // `paint` on the printer when it is accepted.
    virtual void Print(QWidget* parent, const char* name, const PagePainter& layout,
                       const PagePainter& paint) = 0;
    // The print preview (object name `name`) of what `paint` draws.
    virtual void Preview(QWidget* parent, const char* name, const PagePainter& layout,
                         const PagePainter& paint) = 0;
};

using PrintDialogsSource = ModuleSource<PrintDialogs>;

// The print module, loaded on first use and kept; as Charts().
PrintDialogs& Printing();

} // namespace valtrin::plan

// Raise the version with every change of the types above.
#define VALTRIN_PRINT_MODULE_IID "io.github.valtrin.PrintDialogsSource/2"
Q_DECLARE_INTERFACE(valtrin::plan::PrintDialogsSource, VALTRIN_PRINT_MODULE_IID)

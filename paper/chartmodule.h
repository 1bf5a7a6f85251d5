// What the plan windows ask of the chart module: the charts, and the plan and the financing on
// paper (PDF, printing, preview), which draws the charts too. Qt Charts is linked only into that
// module, valtrin-plancharts.so beside the window module; it is loaded the first time a chart is
// shown or a plan goes on paper, so a window on its tables never maps it. (The print dialogs are
// one module further: printmodule.h.)
#pragma once

#include "core/financing.h"
#include "core/numtext.h"
#include "core/plan.h"
#include "modules/moduleentry.h"
#include "paper/financingdocument.h"
#include "paper/plandocument.h"

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <memory>

class QWidget;

namespace valtrin::plan {

class ChartModule {
public:
    virtual ~ChartModule() = default;

    // A new chart for the plan window or the financing window; the caller owns it and hands it
    // what to draw with the setters below (it draws once it is on screen).
    virtual QWidget* NewPlanChart() = 0;
    virtual QWidget* NewBurdenChart() = 0;
    virtual void SetPlan(QWidget* chart, std::shared_ptr<const PlanResult> plan, int fixedYears,
                         const Separators& seps) = 0;
    virtual void SetFinancing(QWidget* chart, std::shared_ptr<const FinancingInput> input,
                              std::shared_ptr<const Financing> f, const Separators& seps) = 0;
    // Either chart: the last good figures drawn faint while the inputs are bad.
    virtual void SetStale(QWidget* chart, bool stale) = 0;

    virtual QByteArray PlanPdf(const PlanPrint& print) = 0;
    // The print dialog, then the plan on the chosen printer.
    virtual void PrintPlan(QWidget* parent, const PlanPrint& print) = 0;
    // The print preview; it keeps its own copy of the plan while it is open.
    virtual void PreviewPlan(QWidget* parent, PlanInput input, std::shared_ptr<const PlanResult> plan,
                             const Separators& seps) = 0;
    virtual QByteArray FinancingPdf(const FinancingPrint& print) = 0;
    virtual void PrintFinancing(QWidget* parent, const FinancingPrint& print) = 0;
    virtual void PreviewFinancing(QWidget* parent, const FinancingPrint& print) = 0;
};

using ChartModuleSource = ModuleSource<ChartModule>;

// The chart module, loaded on first use and kept to the end; a program that links the charts in
// (the tests) uses those. Throws Error with a message for the box when the module is missing or
// refused.
ChartModule& Charts();

} // namespace valtrin::plan

// Raise the version with every change of the types above.
#define VALTRIN_CHART_MODULE_IID "io.github.valtrin.ChartModuleSource/2"
Q_DECLARE_INTERFACE(valtrin::plan::ChartModuleSource, VALTRIN_CHART_MODULE_IID)

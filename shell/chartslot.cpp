/*
 * Holds the place of a chart and puts off loading the chart module until the place is first shown.
 * SetPlan, SetFinancing and SetStale may come before or after that: each keeps its state here and
 * passes it on at once only if the chart exists. MakeChart replays what was kept.
 */
#include "shell/chartslot.h"

#include "cells/planwidgets.h"
#include "paper/chartmodule.h"

#include <QVBoxLayout>

namespace valtrin::plan {

ChartSlot::ChartSlot(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ChartSlot::SetPlan(std::shared_ptr<const PlanResult> plan, int fixedYears, const Separators& seps) {
    // The closure shares ownership of the plan, so a chart made much later can still draw it. A
    // later SetPlan or SetFinancing replaces it; only the last is replayed.
    draw_ = [plan = std::move(plan), fixedYears, seps](ChartModule& m, QWidget* chart) {
        m.SetPlan(chart, plan, fixedYears, seps);
    };
    if (chart_)
        draw_(Charts(), chart_);
}

void ChartSlot::SetFinancing(std::shared_ptr<const FinancingInput> input, std::shared_ptr<const Financing> f,
                             const Separators& seps) {
    draw_ = [input = std::move(input), f = std::move(f), seps](ChartModule& m, QWidget* chart) {
        m.SetFinancing(chart, input, f, seps);
    };
    if (chart_)
        draw_(Charts(), chart_);
}

void ChartSlot::SetStale(bool stale) {
    stale_ = stale;
    if (chart_)
        Charts().SetStale(chart_, stale);
}

void ChartSlot::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!chart_ && !tried_) {
        // Set before the attempt, so a MakeChart that throws is not run again at every show.
        tried_ = true;
        RunHandler([this] { MakeChart(); });
    }
}

void ChartSlot::MakeChart() {
    ChartModule& charts = Charts();
    QWidget* chart = kind_ == Kind::Plan ? charts.NewPlanChart() : charts.NewBurdenChart();
    // The chart answers for the place: its name, its caption for screen readers, the focus.
    chart->setObjectName(objectName() + QStringLiteral("View"));
    chart->setAccessibleName(accessibleName());
    chart->setAccessibleDescription(accessibleDescription() + QStringLiteral("View"));
    chart->setFocusPolicy(focusPolicy());
    layout()->addWidget(chart);
    setFocusProxy(chart);
    chart_ = chart;
    if (draw_)
        draw_(charts, chart_);
    // Only true needs replaying, after the data as in a live chart.
    if (stale_)
        charts.SetStale(chart_, true);
    // Made while the place is being shown: shown now, so it draws before the place is painted.
    chart->show();
}

} // namespace valtrin::plan

#include "plan/chartslot.h"

#include "core/xfloat.h"
#include "plan/chartmodule.h"
#include "plan/planwidgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QVBoxLayout>

#include <dlfcn.h>

// Defined where the charts are linked into the program itself (the tests); absent (null) in the
// window module, which loads them from their own module instead.
extern "C" __attribute__((weak)) valtrin::plan::ChartModule* valtrin_linked_charts();

namespace valtrin::plan {

namespace {

ChartModule& LoadChartModule(const QString& path) {
    if (!QFileInfo::exists(path))
        throw Error("Die Grafik und der Druck sind nicht installiert: " +
                    QDir::toNativeSeparators(path).toStdString() + " fehlt");
    // Kept loaded to the end: the charts' code lives in it.
    auto* loader = new QPluginLoader(path);
    auto* source = qobject_cast<ChartModuleSource*>(loader->instance());
    if (!source) {
        const std::string why = loader->errorString().toStdString();
        delete loader;
        throw Error("Die Grafik und der Druck können nicht geladen werden: " + why);
    }
    return source->Module();
}

} // namespace

QString ChartModulePath() {
    Dl_info info{};
    const bool found = dladdr(reinterpret_cast<void*>(&ChartModulePath), &info) != 0 && info.dli_fname;
    const QString here =
        found ? QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() : QDir::currentPath();
    return here + QStringLiteral("/valtrin-plancharts.so");
}

ChartModule& Charts() {
    static ChartModule* module = nullptr;
    if (!module)
        module = valtrin_linked_charts ? valtrin_linked_charts() : &LoadChartModule(ChartModulePath());
    return *module;
}

ChartSlot::ChartSlot(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ChartSlot::SetPlan(std::shared_ptr<const PlanResult> plan, int fixedYears, const Separators& seps) {
    // The closure holds its own share of the plan and a copy of the separators, so it can run long
    // after this call returns.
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
        // Set before the attempt, as Charts() can throw: a failed load is not tried again at the
        // next show.
        tried_ = true;
        RunHandler([this] { MakeChart(); });
    }
}

void ChartSlot::MakeChart() {
    // Comes first, so a throw leaves chart_ null and the setters go on storing only.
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
    if (stale_)
        charts.SetStale(chart_, true);
    // Made while the place is being shown: shown now, so it draws before the place is painted.
    chart->show();
}

} // namespace valtrin::plan

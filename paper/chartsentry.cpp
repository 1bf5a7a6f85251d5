// The chart module's one ChartModule: the plan windows' charts and their paper, behind the
// boundary the windows see.
#include "paper/chartmodule.h"
#include "paper/financingchart.h"
#include "paper/financingdocument.h"
#include "paper/planchart.h"
#include "paper/plandocument.h"
#include "paper/planpaper.h"

namespace valtrin::plan {

namespace {

// Holds no data of its own: a call goes either to the view behind the widget it is given or to the
// free function of the same name.
class LinkedCharts final : public ChartModule {
public:
    // No parent is passed, so the caller must place the widget in a window or delete it.
    QWidget* NewPlanChart() override { return new PlanChartView; }
    QWidget* NewBurdenChart() override { return new BurdenChartView; }
    void SetPlan(QWidget* chart, std::shared_ptr<const PlanResult> plan, int fixedYears,
                 const Separators& seps) override {
        // The cast is unchecked: `chart` must come from NewPlanChart, as any other widget here is
        // undefined behaviour.
        static_cast<PlanChartView*>(chart)->SetPlan(std::move(plan), fixedYears, seps);
    }
    void SetFinancing(QWidget* chart, std::shared_ptr<const FinancingInput> input,
                      std::shared_ptr<const Financing> f, const Separators& seps) override {
        // The view keeps both pointers until the next call; it draws at once when visible,
        // otherwise when it is next shown.
        static_cast<BurdenChartView*>(chart)->SetFinancing(std::move(input), std::move(f), seps);
    }
    void SetStale(QWidget* chart, bool stale) override {
        // Either kind of chart may arrive, so the type is asked at run time; null or another
        // widget is left alone.
        if (auto* p = qobject_cast<PlanChartView*>(chart))
            p->SetStale(stale);
        else if (auto* b = qobject_cast<BurdenChartView*>(chart))
            b->SetStale(stale);
    }
    // The `plan::` is needed here and below: the bare name would find this member again and call
    // itself without end.
    QByteArray PlanPdf(const PlanPrint& print) override { return plan::PlanPdf(print); }
    void PrintPlan(QWidget* parent, const PlanPrint& print) override { plan::PrintPlan(parent, print); }
    void PreviewPlan(QWidget* parent, PlanInput input, std::shared_ptr<const PlanResult> plan,
                     const Separators& seps) override {
        plan::PreviewPlan(parent, std::move(input), std::move(plan), seps);
    }
    QByteArray FinancingPdf(const FinancingPrint& print) override { return plan::FinancingPdf(print); }
    void PrintFinancing(QWidget* parent, const FinancingPrint& print) override {
        plan::PrintFinancing(parent, print);
    }
    void PreviewFinancing(QWidget* parent, const FinancingPrint& print) override {
        plan::PreviewFinancing(parent, print);
    }
};

} // namespace

} // namespace valtrin::plan

// Found by the window code (a weak reference) where the charts are linked in, and by the module's
// plugin entry.
extern "C" valtrin::plan::ChartModule* valtrin_linked_charts() {
    // Built on the first call, with the same address returned each time; callers must not delete
    // it.
    static valtrin::plan::LinkedCharts charts;
    return &charts;
}

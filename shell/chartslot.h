// The place of a chart in a plan window: the chart comes from the chart module, which is loaded
// and asked for it the first time the place is shown; until then the place keeps what the chart
// is to draw.
#pragma once

#include "core/financing.h"
#include "core/numtext.h"
#include "core/plan.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace valtrin::plan {

class ChartModule;

class ChartSlot : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Plan, Burden };
    explicit ChartSlot(Kind kind, QWidget* parent = nullptr);

    void SetPlan(std::shared_ptr<const PlanResult> plan, int fixedYears, const Separators& seps);
    void SetFinancing(std::shared_ptr<const FinancingInput> input, std::shared_ptr<const Financing> f,
                      const Separators& seps);
    void SetStale(bool stale);
    // The chart (a QChartView) once the place has been shown, else null.
    QWidget* Chart() const { return chart_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void MakeChart();

    Kind kind_;
    QWidget* chart_ = nullptr;
    bool tried_ = false; // a module that failed to load is not asked again
    std::function<void(ChartModule&, QWidget*)> draw_;
    bool stale_ = false;
};

} // namespace valtrin::plan

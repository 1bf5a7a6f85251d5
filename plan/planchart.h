// The plan as a chart: the debt left at each year's end as a line, interest, repayment and
// special repayments per year as stacked bars, the end of the fixed-rate period marked.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"

#include <QCategoryAxis>
#include <QChartView>

#include <memory>

namespace valtrin::plan {

// A new chart of the plan; the same one the window shows and the PDF prints.
// `fixedYears` 0: no fixed-rate period to mark.
QChart* MakePlanChart(const PlanResult& plan, int fixedYears, const Separators& seps);

// What the chart tells about year `index` (a row of plan.years) when the pointer rests on it.
QString YearToolTip(const PlanResult& plan, int index, const Separators& seps);

// The charts' fonts, in pixels (the PDF lays a chart out as the screen does).
QFont ChartFont(int pixels, bool bold = false);
// An axis of euros from 0 with grid lines at round amounts reaching `max`.
QCategoryAxis* EuroAxis(double max, const QString& title, const Separators& seps);

class PlanChartView : public QChartView {
    Q_OBJECT
public:
    explicit PlanChartView(QWidget* parent = nullptr);

    // Built at once when the chart is on screen, else when it is next shown.
    void SetPlan(std::shared_ptr<const PlanResult> plan, int fixedYears, const Separators& seps);
    // The last good plan while the inputs are bad: drawn faint.
    void SetStale(bool stale);
    const PlanResult* Plan() const { return plan_.get(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Rebuild();
    void ShowYear(int index);

    std::shared_ptr<const PlanResult> plan_;
    int fixedYears_ = 0;
    Separators seps_;
    bool pending_ = false;
    bool stale_ = false;
};

} // namespace valtrin::plan

// The plan as a chart: the debt left at each year's end as a line, interest, repayment and
// special repayments per year as stacked bars, the end of the fixed-rate period marked.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"

#include <QCategoryAxis>
#include <QChartView>

#include <memory>

namespace valtrin::plan {

struct ChartParts;

// Which series a plan's chart has: a plan of the same shape is drawn into the chart in place.
struct ChartShape {
    bool special = false;
    bool mark = false;
    friend bool operator==(ChartShape, ChartShape) = default;
};

// A new chart of the plan; the same one the window shows and the PDF prints.
// `fixedYears` 0: no fixed-rate period to mark.
QChart* MakePlanChart(const PlanResult& plan, int fixedYears, const Separators& seps);

// What the chart tells about year `index` (a row of plan.years) when the pointer rests on it.
QString YearToolTip(const PlanResult& plan, int index, const Separators& seps);

// The charts' fonts and axes, in pixels (the PDF lays a chart out as the screen does).
QFont ChartFont(int pixels, bool bold = false);
void StyleAxis(QAbstractAxis* axis);
// A chart on screen in a dark palette's colours: background, labels, titles, legend, grid, and
// series drawn in the light chart's near-black in the palette's text colour. Light palettes and
// paper keep the chart's own light look.
void UsePalette(QChart* chart, const QPalette& palette);
// Kept from 0 in steps of a round amount reaching `max` euros; as many steps as paper shows,
// fewer where a plot on screen lacks the height.
inline constexpr int kEuroSteps = 5;
// The most labels of the year axis: one every 1, 2, 5, 10 … years.
inline constexpr int kYearLabels = 12;
void SetEuroAxis(QCategoryAxis* axis, double max, const Separators& seps, int steps = kEuroSteps);
// The same steps, but only up to the first one above `max`: the axis ends near the highest value.
void SetEuroAxisUpTo(QCategoryAxis* axis, double max, const Separators& seps, int steps = kEuroSteps);

class PlanChartView : public QChartView {
    Q_OBJECT
public:
    explicit PlanChartView(QWidget* parent = nullptr);
    ~PlanChartView() override;

    // Drawn at once when the chart is on screen, else when it is next shown: into the chart in
    // place while the series stay the same, else into a new chart.
    void SetPlan(std::shared_ptr<const PlanResult> plan, int fixedYears, const Separators& seps);
    // The last good plan while the inputs are bad: drawn faint.
    void SetStale(bool stale);
    const PlanResult* Plan() const { return plan_.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void Update();
    void UseBackground();
    void FitSteps(const QRectF& plot);
    void FitLegend();
    void ShowYear(int index);

    std::shared_ptr<const PlanResult> plan_;
    std::unique_ptr<ChartParts> parts_;       // of the chart on screen, once it shows a plan
    QGraphicsRectItem* background_ = nullptr; // the chart's, hidden while the view fills it
    QColor backgroundColour_;
    ChartShape shape_;
    int fixedYears_ = 0;
    Separators seps_;
    bool pending_ = false;
    bool stale_ = false;
    int steps_ = kEuroSteps; // of the euro axes
    int yearLabels_ = kYearLabels;
};

} // namespace valtrin::plan

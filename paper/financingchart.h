// The financing's monthly burden as a chart: each loan's payment stacked month by month, the
// budget's limit as a line, each fixed-rate period's end marked, the values under the pointer.
#pragma once

#include "core/financing.h"
#include "core/numtext.h"

#include <QChartView>

#include <limits>
#include <memory>
#include <vector>

namespace valtrin::plan {

struct BurdenParts;

// Which series a financing's chart has: the stacked loans, the limit, each loan's fixed-period end.
struct BurdenShape {
    bool budget = false;
    std::vector<bool> marks; // one per loan
    friend bool operator==(const BurdenShape&, const BurdenShape&) = default;
};

// A new chart of the financing; the same one the window shows and the PDF prints.
QChart* MakeBurdenChart(const FinancingInput& input, const Financing& f, const Separators& seps);

// What the chart tells about payment month `month` (from 1; 0, -1, … the construction months before it).
QString BurdenToolTip(const FinancingInput& input, const Financing& f, int month, const Separators& seps);

class BurdenChartView : public QChartView {
    Q_OBJECT
public:
    explicit BurdenChartView(QWidget* parent = nullptr);
    ~BurdenChartView() override;

    // Built at once when the chart is on screen, else when it is next shown.
    void SetFinancing(std::shared_ptr<const FinancingInput> input, std::shared_ptr<const Financing> f,
                      const Separators& seps);
    void SetStale(bool stale);
    // The month under a point of the chart, from 1 (construction months 0, -1, …); kNoMonth outside.
    static constexpr int kNoMonth = std::numeric_limits<int>::min();
    int MonthAt(double x) const;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    static QEvent::Type ReportedEvent();
    void Rebuild();
    void Replace(const BurdenShape& shape);
    void MarkChanged(bool plotOnly, const QRectF& changed);

    std::shared_ptr<const FinancingInput> input_;
    std::shared_ptr<const Financing> f_;
    std::unique_ptr<BurdenParts> parts_; // of the chart on screen
    BurdenShape shape_;
    Separators seps_;
    bool pending_ = false;
    bool stale_ = false;
    bool reportPending_ = false; // the scene's report of a change is still to come
    bool owed_ = false;          // and it is to draw more than the plot
};

} // namespace valtrin::plan

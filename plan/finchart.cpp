/*
 * Draws the monthly payments of several loans as stacked areas over the years, with the budget
 * limit and the ends of fixed interest as dashed lines. MakeBurdenChart builds a new chart from
 * the input and the computed financing, and its caller owns the result. The view holds both behind
 * shared pointers and swaps in a new chart when they change, at once if visible, else on the next
 * show. Hovering turns the x value back into a month, and the tool tip reads that month's
 * payments.
 */
#include "plan/finchart.h"

#include "plan/planchart.h"
#include "plan/planfields.h"
#include "plan/planwidgets.h"

#include <QAreaSeries>
#include <QCursor>
#include <QLegend>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace valtrin::plan {

namespace {

const QColor kPartColours[] = {QColor(0x3B, 0x75, 0xAF), QColor(0xE0, 0x8A, 0x2F), QColor(0x4E, 0x9A, 0x5B),
                               QColor(0x8E, 0x5E, 0xA8), QColor(0x7F, 0x7F, 0x7F), QColor(0xC9, 0xA2, 0x27)};

// Where payment month `month` starts on the year axis: calendar years with a first payment,
// else years of the term from 1.
double Position(const FinancingInput& in, int month) {
    // With a first payment in March 2025, month 1 lies at 2025 + 2/12 and month 11 at 2025 + 12/12
    // = 2026, the start of January.
    if (in.firstPayment)
        return in.firstPayment->year + (in.firstPayment->month - 1 + month - 1) / 12.0;
    return 1 + (month - 1) / 12.0;
}

// Months count from 1, rows from 0. A loan that ends before the others pays 0 from then on, so
// sums can run over the combined term.
Cents PaidIn(const PlanResult& plan, int month) {
    return month >= 1 && month <= static_cast<int>(plan.rows.size()) ? plan.rows[month - 1].paid : 0;
}

double Euros(Cents c) {
    return static_cast<double>(c) / 100.0;
}

// The first `count` loans' payments added up, as steps over the months.
QLineSeries* StackedSteps(const FinancingInput& in, const Financing& f, int count) {
    auto* line = new QLineSeries;
    const int months = f.combined.months;
    // Below any real sum, so the first month adds its own point without a riser from an earlier
    // level.
    Cents last = -1;
    for (int m = 1; m <= months; ++m) {
        Cents sum = 0;
        for (int k = 0; k < count; ++k)
            sum += PaidIn(f.parts[k], m);
        // Points are needed only where the sum changes. Sums of 500, 500 and 700 give 500 at month
        // 1, then 500 and 700 both at month 3: a vertical step, not a slope.
        if (sum != last) {
            if (last >= 0)
                line->append(Position(in, m), Euros(last));
            line->append(Position(in, m), Euros(sum));
            last = sum;
        }
    }
    // Carries the last level to the end of the last month; without months `last` is still -1 and
    // becomes 0.
    line->append(Position(in, months + 1), Euros(std::max<Cents>(last, 0)));
    return line;
}

// The loan's name, else its number: the legend has little room.
QString ShortName(const FinancingInput& in, int k) {
    const std::string& name = in.parts[k].plan.name;
    return name.empty() ? QStringLiteral("Darlehen %1").arg(k + 1) : Text(name);
}

QPen Dashed(QColor colour) {
    QPen pen(colour);
    pen.setWidthF(2);
    pen.setStyle(Qt::DashLine);
    return pen;
}

} // namespace

QChart* MakeBurdenChart(const FinancingInput& in, const Financing& f, const Separators& seps) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(ChartFont(11));
    chart->setMargins(QMargins(4, 4, 4, 0));
    const int months = f.combined.months;
    if (months == 0)
        return chart;

    auto* years = new QValueAxis;
    years->setLabelFormat(QStringLiteral("%.0f"));
    years->setLabelsFont(ChartFont(12));
    // Calendar years need no title; years of the term do.
    years->setTitleFont(ChartFont(12, true));
    if (!in.firstPayment)
        years->setTitleText(QStringLiteral("Jahr der Laufzeit"));
    // The axis ends where the month after the last would start, so the last month keeps its full
    // width: 360 months without a date run from 1 to 31.
    const double from = Position(in, 1), to = Position(in, months + 1);
    years->setRange(from, to);
    years->setTickType(QValueAxis::TicksDynamic);
    const double span = to - from;
    const int every = span > 60 ? 10 : span > 24 ? 5 : span > 8 ? 2 : 1;
    // The first multiple of the step at or after the start: from 2025.17 with steps of 5,
    // ceil(405.03) * 5 = 2030. Ticks thus fall on round years.
    years->setTickAnchor(std::ceil(from / every) * every);
    years->setTickInterval(every);
    years->setGridLineVisible(false);
    chart->addAxis(years, Qt::AlignBottom);
    const Cents limit = f.budget ? f.budget->limit : 0;
    auto* euros = new QCategoryAxis;
    StyleAxis(euros);
    euros->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    euros->setStartValue(-1);
    euros->setTitleText(QStringLiteral("€ im Monat"));
    // Takes the higher of payment and limit, so the limit line stays in view: 1500 and 1800 give
    // 1890. The marks below read this axis's maximum, so it is set first.
    SetEuroAxis(euros, Euros(std::max(f.maxPayment, limit)) * 1.05, seps);
    // The amounts are short; Qt would elide them on a low chart.
    euros->setTruncateLabels(false);
    chart->addAxis(euros, Qt::AlignLeft);

    // A series can be attached only to axes of the chart it already belongs to, hence addSeries
    // first.
    auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(years);
        s->attachAxis(euros);
    };
    // Null lets the first area reach down to zero. After that the upper line of one loan is the
    // lower line of the next: payments of 600 and 400 fill 0 to 600 and 600 to 1000.
    QLineSeries* lower = nullptr;
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        QLineSeries* upper = StackedSteps(in, f, static_cast<int>(k) + 1);
        auto* area = new QAreaSeries(upper, lower);
        area->setName(ShortName(in, static_cast<int>(k)));
        const QColor colour = kPartColours[k % std::size(kPartColours)];
        area->setColor(colour);
        area->setBorderColor(colour.darker(120));
        attach(area);
        lower = upper;
    }
    if (f.budget) {
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("Grenze %1 €").arg(AmountField(limit, seps)));
        line->setPen(Dashed(QColor(0xB0, 0x1C, 0x1C)));
        line->append(from, Euros(limit));
        line->append(to, Euros(limit));
        attach(line);
    }
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        const PlanResult& part = f.parts[k];
        // No mark for a loan without a fixed period or one repaid by its end.
        if (!part.fixedEnd || part.fixedEnd->month >= part.months)
            continue;
        const int end = part.fixedEnd->month;
        auto* mark = new QLineSeries;
        const QString when = in.firstPayment ? MonthYearText(PaymentMonth(*in.firstPayment, end))
                                             : QStringLiteral("Monat %1").arg(end);
        mark->setName(QStringLiteral("Bindung %1 bis %2").arg(ShortName(in, static_cast<int>(k)), when));
        mark->setPen(Dashed(kPartColours[k % std::size(kPartColours)].darker(140)));
        // The end of month `end` is the start of the next: month 120 without a date lies at 1 +
        // 120/12 = 11.
        const double x = Position(in, end + 1);
        mark->append(x, 0);
        mark->append(x, euros->max());
        attach(mark);
    }
    return chart;
}

// Months outside the term, such as the 0 from MonthAt, give an empty text, for which Qt shows no
// tip.
QString BurdenToolTip(const FinancingInput& in, const Financing& f, int month, const Separators& seps) {
    if (month < 1 || month > f.combined.months)
        return QString();
    QString text = in.firstPayment ? MonthYearText(PaymentMonth(*in.firstPayment, month))
                                   : QStringLiteral("Monat %1").arg(month);
    for (std::size_t k = 0; k < f.parts.size(); ++k)
        text +=
            QStringLiteral("\n%1: %2 €")
                .arg(Text(PartTitle(in, static_cast<int>(k))), AmountField(PaidIn(f.parts[k], month), seps));
    text += QStringLiteral("\nzusammen: %1 €").arg(AmountField(PaidIn(f.combined, month), seps));
    if (f.budget)
        text += QStringLiteral("\nGrenze: %1 €").arg(AmountField(f.budget->limit, seps));
    return text;
}

BurdenChartView::BurdenChartView(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
}

void BurdenChartView::SetFinancing(std::shared_ptr<const FinancingInput> input,
                                   std::shared_ptr<const Financing> f, const Separators& seps) {
    input_ = std::move(input);
    f_ = std::move(f);
    seps_ = seps;
    stale_ = false;
    // A chart off screen costs nothing on a keystroke.
    if (isVisible())
        Rebuild();
    else
        pending_ = true;
}

// Kept in a field as well, so that Rebuild can fade a new chart the same way.
void BurdenChartView::SetStale(bool stale) {
    stale_ = stale;
    chart()->setOpacity(stale ? 0.35 : 1.0);
}

int BurdenChartView::MonthAt(double x) const {
    if (!input_ || !f_)
        return 0;
    const double from = Position(*input_, 1);
    // Inverts Position: x = 2.04 on an axis from 1 gives floor(12.48) + 1 = month 13. The small
    // addend keeps a month's exact start from rounding down into the month before.
    const int month = static_cast<int>(std::floor((x - from) * 12 + 1e-9)) + 1;
    return month >= 1 && month <= f_->combined.months ? month : 0;
}

void BurdenChartView::showEvent(QShowEvent* e) {
    if (pending_)
        Rebuild();
    QChartView::showEvent(e);
}

void BurdenChartView::Rebuild() {
    pending_ = false;
    QChart* chart = input_ && f_ ? MakeBurdenChart(*input_, *f_, seps_) : new QChart;
    chart->setOpacity(stale_ ? 0.35 : 1.0);
    // The areas are new with each chart, so they are connected again here. The handler reads the
    // fields when it runs, not the data of this moment.
    for (QAbstractSeries* s : chart->series())
        if (auto* area = qobject_cast<QAreaSeries*>(s))
            connect(area, &QAreaSeries::hovered, this, [this](const QPointF& p, bool on) {
                if (on && input_ && f_)
                    QToolTip::showText(QCursor::pos(), BurdenToolTip(*input_, *f_, MonthAt(p.x()), seps_),
                                       this);
                else
                    QToolTip::hideText();
            });
    QChart* old = this->chart();
    // setChart hands the former chart back to the caller, so it is deleted here, and only once the
    // view no longer uses it.
    setChart(chart);
    delete old;
}

} // namespace valtrin::plan

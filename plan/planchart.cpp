/*
 * Turns a repayment plan into a chart, with stacked yearly bars and a debt line on two euro axes,
 * and shows it in a view with tooltips. MakePlanChart fills the series from the plan's years, then
 * attaches the axes and last adds the mark of the fixed period. The x value of bars and line is
 * the index into plan.years, not a year number, and the hover handlers find their year by it. The
 * view keeps the plan and its settings and builds a whole new chart from them, put off while it is
 * hidden.
 */
#include "plan/planchart.h"

#include "plan/planfields.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QGuiApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace valtrin::plan {

namespace {

// Grid lines: both euro axes have this many steps from 0, so they share the lines.
constexpr int kSteps = 5;

// 1, 2, 2.5 or 5 times a power of ten: the smallest with kSteps steps reaching `max` euros.
std::int64_t NiceStep(double max) {
    // The floor of 1 keeps log10 away from zero. For 260000 euros raw is 52000 and power 10000;
    // even 5 times that is only 50000, so power moves on and the step is 100000. For 250000 the
    // step of 50000 fits exactly.
    const double raw = std::max(max, 1.0) / kSteps;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (;;) {
        for (double f : {1.0, 2.0, 2.5, 5.0}) {
            // Rounding turns 2.5 into 3 and anything below one euro into 1, so the labels are
            // whole and distinct and the axis still reaches max.
            if (f * power >= raw)
                return std::max<std::int64_t>(1, std::llround(f * power));
        }
        power *= 10;
    }
}

} // namespace

// Sizes in pixels, not points: the PDF lays the chart out like the screen and scales it onto a
// page of 300 dots per inch, where a point size would be measured again.
QFont ChartFont(int pixels, bool bold) {
    QFont f = QGuiApplication::font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

namespace {

void StyleAxis(QAbstractAxis* axis) {
    axis->setLabelsFont(ChartFont(12));
    axis->setTitleFont(ChartFont(12, true));
}

} // namespace

// The axis belongs to nobody until the caller adds it to a chart. It ends at the fifth step, not
// at max: 260000 euros give an axis up to 500000.
QCategoryAxis* EuroAxis(double max, const QString& title, const Separators& seps) {
    auto* axis = new QCategoryAxis;
    StyleAxis(axis);
    const std::int64_t step = NiceStep(max);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // A category runs from the end of the one before it to its own end value, where its label
    // stands. Starting below zero leaves room for the category that ends at 0.
    axis->setStartValue(-1);
    for (int k = 0; k <= kSteps; ++k)
        axis->append(WholeEuroField(k * step, seps), static_cast<double>(k * step));
    axis->setRange(0, static_cast<double>(kSteps * step));
    axis->setTitleText(title);
    return axis;
}

namespace {

// Every year, or every 2nd, 5th, 10th … so that the labels do not crowd.
QCategoryAxis* YearAxis(const PlanResult& plan) {
    auto* axis = new QCategoryAxis;
    StyleAxis(axis);
    const int n = static_cast<int>(plan.years.size());
    int every = 1;
    // Stops at the first spacing with n / e at most 12, in whole-number division: 25 years give 25
    // / 2 = 12 and so every 2nd year, 30 years give 15 and then 6, so every 5th.
    for (int e : {1, 2, 5, 10, 20, 50, 100}) {
        every = e;
        if (n / e <= 12)
            break;
    }
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(-1);
    for (int i = 0; i < n; ++i) {
        // Calendar years are labelled where they divide evenly, loan years from the first.
        const int year = plan.years[i].year;
        // With a spacing of 5 this marks 2030 and 2035, or the loan years 1, 6 and 11.
        const bool mark = plan.firstPayment ? year % every == 0 : (year - 1) % every == 0;
        if (mark)
            axis->append(QString::number(year), i);
    }
    // Bars are centred on whole indices, so the half unit at either end gives the first and last
    // year their full slot.
    axis->setRange(-0.5, n - 0.5);
    axis->setGridLineVisible(false);
    axis->setTitleText(plan.firstPayment ? QStringLiteral("Jahr") : QStringLiteral("Jahr der Laufzeit"));
    return axis;
}

double Euros(Cents c) {
    return static_cast<double>(c) / 100.0;
}

// Where on the year axis the fixed-rate period ends: through its last year, by months.
double FixedEndPosition(const PlanResult& plan, int fixedEnd) {
    for (std::size_t i = 0; i < plan.years.size(); ++i) {
        const PlanYear& y = plan.years[i];
        if (fixedEnd < y.firstMonth || fixedEnd > y.lastMonth)
            continue;
        const int monthOfYear = plan.firstPayment ? PaymentMonth(*plan.firstPayment, fixedEnd).month
                                                  : fixedEnd - 12 * (y.year - 1);
        return static_cast<double>(i) - 0.5 + monthOfYear / 12.0;
    }
    // Cannot be taken for a position, as the smallest real one is -0.5 + 1/12.
    return -1;
}

} // namespace

QString YearToolTip(const PlanResult& plan, int index, const Separators& seps) {
    // The hover handlers pass their index unchecked; QToolTip shows nothing for an empty text.
    if (index < 0 || index >= static_cast<int>(plan.years.size()))
        return QString();
    const PlanYear& y = plan.years[index];
    auto euro = [&seps](Cents c) { return AmountField(c, seps) + QStringLiteral(" €"); };
    QString text = (plan.firstPayment ? QString::number(y.year) : QStringLiteral("Jahr %1").arg(y.year)) +
                   QStringLiteral("\nZinsen: ") + euro(y.interest) + QStringLiteral("\nTilgung: ") +
                   euro(y.repayment);
    // Goes by the total of the whole plan, so a year without special repayments still has the line
    // when another year has some.
    if (plan.specialTotal > 0)
        text += QStringLiteral("\nSondertilgung: ") + euro(y.special);
    text += QStringLiteral("\nRestschuld am Jahresende: ") + euro(y.balance);
    return text;
}

// The caller owns the chart, and the chart owns the series and axes added to it.
QChart* MakePlanChart(const PlanResult& plan, int fixedYears, const Separators& seps) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(ChartFont(12));

    auto* bars = new QStackedBarSeries;
    bars->setBarWidth(0.7);
    auto addSet = [bars](const QString& name, QColor colour) {
        auto* set = new QBarSet(name);
        set->setColor(colour);
        set->setBorderColor(colour.darker(115));
        bars->append(set);
        return set;
    };
    QBarSet* interest = addSet(QStringLiteral("Zinsen"), QColor(0xE0, 0x7A, 0x2F));
    QBarSet* repayment = addSet(QStringLiteral("Tilgung"), QColor(0x6C, 0xA6, 0xD9));
    QBarSet* special =
        plan.specialTotal > 0 ? addSet(QStringLiteral("Sondertilgung"), QColor(0x2B, 0x5C, 0x8A)) : nullptr;
    auto* balance = new QLineSeries;
    balance->setName(QStringLiteral("Restschuld"));
    QPen pen(QColor(0x30, 0x30, 0x30));
    pen.setWidthF(2.5);
    balance->setPen(pen);

    double yearlyMax = 0;
    // The years hold only the debt left at their end, so the height of the debt axis comes from
    // the first row, before any payment.
    const Cents principal = plan.rows.empty() ? 0 : plan.rows.front().balanceBefore;
    for (std::size_t i = 0; i < plan.years.size(); ++i) {
        const PlanYear& y = plan.years[i];
        interest->append(Euros(y.interest));
        repayment->append(Euros(y.repayment));
        if (special)
            special->append(Euros(y.special));
        // The axis has to hold the whole stack, so the maximum is taken of the year's sum, not of
        // its parts.
        yearlyMax = std::max(yearlyMax, Euros(y.interest + y.repayment + y.special));
        balance->append(static_cast<double>(i), Euros(y.balance));
    }
    // Series and axes must both be in the chart before attachAxis can tie them together. Rebuild
    // relies on the order as well: it takes series 1 for the debt line.
    chart->addSeries(bars);
    chart->addSeries(balance);

    QCategoryAxis* years = YearAxis(plan);
    QCategoryAxis* debt = EuroAxis(Euros(principal), QStringLiteral("Restschuld (€)"), seps);
    QCategoryAxis* yearly = EuroAxis(yearlyMax, QStringLiteral("Zahlungen im Jahr (€)"), seps);
    yearly->setGridLineVisible(false);
    chart->addAxis(years, Qt::AlignBottom);
    chart->addAxis(debt, Qt::AlignLeft);
    chart->addAxis(yearly, Qt::AlignRight);
    bars->attachAxis(years);
    bars->attachAxis(yearly);
    balance->attachAxis(years);
    balance->attachAxis(debt);

    // A fixed period that ends with the last payment or later gets no mark: 10 years fail this
    // test in a plan of 120 months and pass it in one of 121.
    if (fixedYears > 0 && 12 * fixedYears < plan.months) {
        const double x = FixedEndPosition(plan, 12 * fixedYears);
        if (x >= -0.5) {
            auto* mark = new QLineSeries;
            const int end = 12 * fixedYears;
            const QString when = plan.firstPayment ? MonthYearText(PaymentMonth(*plan.firstPayment, end))
                                                   : QStringLiteral("Monat %1").arg(end);
            mark->setName(QStringLiteral("Zinsbindung bis %1").arg(when));
            QPen dashed(QColor(0xC0, 0x39, 0x2B));
            dashed.setWidthF(2);
            dashed.setStyle(Qt::DashLine);
            mark->setPen(dashed);
            mark->append(x, 0);
            mark->append(x, debt->max());
            chart->addSeries(mark);
            mark->attachAxis(years);
            mark->attachAxis(debt);
        }
    }
    return chart;
}

PlanChartView::PlanChartView(QWidget* parent) : QChartView(parent) {
    // The view starts with an empty chart of its own; Rebuild() replaces it.
    setRenderHint(QPainter::Antialiasing);
}

// A stale state set before this call is lost. Of several plans set while the view is hidden, only
// the last is built.
void PlanChartView::SetPlan(std::shared_ptr<const PlanResult> plan, int fixedYears, const Separators& seps) {
    plan_ = std::move(plan);
    fixedYears_ = fixedYears;
    seps_ = seps;
    stale_ = false;
    if (isVisible())
        Rebuild();
    else
        pending_ = true;
}

// Fades the chart in the view now; the flag lets Rebuild do the same to its successor.
void PlanChartView::SetStale(bool stale) {
    stale_ = stale;
    chart()->setOpacity(stale ? 0.35 : 1.0);
}

void PlanChartView::showEvent(QShowEvent* e) {
    if (pending_)
        Rebuild();
    QChartView::showEvent(e);
}

void PlanChartView::Rebuild() {
    pending_ = false;
    QChart* chart = plan_ ? MakePlanChart(*plan_, fixedYears_, seps_) : new QChart;
    chart->setOpacity(stale_ ? 0.35 : 1.0);
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QStackedBarSeries*>(s)) {
            for (QBarSet* set : bars->barSets())
                connect(set, &QBarSet::hovered, this, [this](bool on, int index) {
                    if (on)
                        ShowYear(index);
                    else
                        QToolTip::hideText();
                });
        } else if (auto* line = qobject_cast<QLineSeries*>(s); line && s == chart->series().value(1)) {
            // The mark of the fixed period is a QLineSeries too, but its x is no year, hence the
            // test for series 1. Between two points the nearer year counts: 3.4 shows index 3, 3.6
            // index 4.
            connect(line, &QLineSeries::hovered, this, [this](const QPointF& p, bool on) {
                if (on)
                    ShowYear(static_cast<int>(std::lround(p.x())));
                else
                    QToolTip::hideText();
            });
        }
    }
    // setChart takes over the new chart but hands the old one back to the caller. It is deleted
    // once the view has let go of it, and the hover connections of its series go with it.
    QChart* old = this->chart();
    setChart(chart);
    delete old;
}

void PlanChartView::ShowYear(int index) {
    if (!plan_)
        return;
    QToolTip::showText(QCursor::pos(), YearToolTip(*plan_, index, seps_), this);
}

} // namespace valtrin::plan

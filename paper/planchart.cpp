#include "paper/planchart.h"

#include "cells/planfields.h"
#include "paper/chartyears.h"
#include "paper/planbars.h"
#include "ui/contrast.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGuiApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <optional>

namespace valtrin::plan {

namespace {

// Grid lines: both euro axes have this many steps from 0, so they share the lines.
constexpr int kSteps = kEuroSteps;

// The euro axes' titles, longest first: the first whose length the plot's height has room
// for stands beside it, so none is cut; the unit alone fits any plot the labels fit.
const QStringList& DebtTitles() {
    static const QStringList titles{QStringLiteral("Restschuld (€)"), QStringLiteral("Schuld (€)"),
                                    QStringLiteral("€")};
    return titles;
}

const QStringList& YearlyTitles() {
    static const QStringList titles{QStringLiteral("Zahlungen im Jahr (€)"), QStringLiteral("Pro Jahr (€)"),
                                    QStringLiteral("€")};
    return titles;
}

// A vertical axis's title as long as its room allows.
void FitTitle(QAbstractAxis* axis, const QStringList& titles, qreal room) {
    const QFontMetricsF fm(axis->titleFont());
    auto fits = [&fm, room](const QString& t) { return fm.horizontalAdvance(t) <= room; };
    const auto it = std::find_if(titles.begin(), titles.end(), fits);
    const QString& title = it == titles.end() ? titles.back() : *it;
    if (axis->titleText() != title)
        axis->setTitleText(title);
}

// 1, 2, 2.5 or 5 times a power of ten: the smallest with `steps` steps reaching `max` euros.
std::int64_t NiceStep(double max, int steps) {
    const double raw = std::max(max, 1.0) / steps;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (;;) {
        for (double f : {1.0, 2.0, 2.5, 5.0}) {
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

void StyleAxis(QAbstractAxis* axis) {
    axis->setLabelsFont(ChartFont(12));
    axis->setTitleFont(ChartFont(12, true));
}

void UsePalette(QChart* chart, const QPalette& palette) {
    if (!IsDarkPalette(palette))
        return;
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor grid = palette.color(QPalette::Mid);
    chart->setBackgroundBrush(base);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(grid);
        axis->setGridLineColor(grid);
    }
    for (QAbstractSeries* s : chart->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        if (line && ContrastRatio(line->pen().color(), base) < 3) {
            QPen pen = line->pen();
            pen.setColor(ReadableOn(pen.color(), base, 3));
            line->setPen(pen);
        }
    }
}

namespace {

double Euros(Cents c) {
    return static_cast<double>(c) / 100.0;
}

// Where on the year axis the fixed-rate period ends: through its last year, by months.
double FixedEndPosition(const PlanResult& plan, const std::vector<ChartYear>& years, int fixedEnd) {
    for (std::size_t i = 0; i < years.size(); ++i) {
        const ChartYear& y = years[i];
        if (y.onlyConstruction || fixedEnd < y.firstMonth || fixedEnd > y.lastMonth)
            continue;
        const int monthOfYear = plan.firstPayment ? PaymentMonth(*plan.firstPayment, fixedEnd).month
                                                  : fixedEnd - 12 * (y.year - 1);
        return static_cast<double>(i) - 0.5 + monthOfYear / 12.0;
    }
    return -1;
}

} // namespace

QString YearToolTip(const PlanResult& plan, int index, const Separators& seps) {
    const std::vector<ChartYear> years = ChartYears(plan);
    if (index < 0 || index >= static_cast<int>(years.size()))
        return QString();
    const ChartYear& y = years[index];
    auto euro = [&seps](Cents c) { return EuroText(c, seps); };
    QString text = plan.firstPayment ? QString::number(y.year) : QStringLiteral("Jahr %1").arg(y.year);
    if (y.onlyConstruction)
        text += QStringLiteral(" (Bauphase)");
    else if (y.construction)
        text += QStringLiteral(" (mit Bauphase)");
    text += QStringLiteral("\nZinsen: ") + euro(y.interest);
    if (y.commitment > 0)
        text += QStringLiteral("\ndavon Bereitstellungszinsen: ") + euro(y.commitment);
    text += QStringLiteral("\nTilgung: ") + euro(y.repayment);
    if (plan.specialTotal > 0)
        text += QStringLiteral("\nSondertilgung: ") + euro(y.special);
    text += QStringLiteral("\nRestschuld am Jahresende: ") + euro(y.balance);
    return text;
}

// The chart's parts that a plan fills in.
struct ChartParts {
    QBarSet* interest = nullptr;
    QBarSet* repayment = nullptr;
    QBarSet* special = nullptr; // when the plan has special repayments
    PlanBars* bars = nullptr;   // draws the sets' values
    QLineSeries* balance = nullptr;
    QLineSeries* mark = nullptr; // when the fixed-rate period ends within the plan
    bool shortMark = false;      // the entry without the month, where the legend lacks the room
    QCategoryAxis* years = nullptr;
    QCategoryAxis* debt = nullptr;
    QCategoryAxis* yearly = nullptr;
};

namespace {

// The fixed-rate period's legend entry with the month it ends.
QString MarkName(const PlanResult& plan, int fixedYears) {
    const int end = 12 * fixedYears;
    const QString when = plan.firstPayment ? MonthYearText(PaymentMonth(*plan.firstPayment, end))
                                           : QStringLiteral("Monat %1").arg(end);
    return QStringLiteral("Zinsbindung bis %1").arg(when);
}

ChartShape ShapeOf(const PlanResult& plan, int fixedYears) {
    return {plan.specialTotal > 0, fixedYears > 0 && 12 * fixedYears < plan.months &&
                                       FixedEndPosition(plan, ChartYears(plan), 12 * fixedYears) >= -0.5};
}

// Qt Charts stacks the grid at 2, the axes at 3 and the series at 4.
constexpr qreal kBarsZ = 3.5;

// The bars where the plot and its axes are now.
void PlaceBars(PlanBars* bars, const QCategoryAxis* years, const QCategoryAxis* yearly) {
    const QRectF plot = static_cast<QChart*>(bars->parentItem())->plotArea();
    bars->setPos(plot.topLeft());
    bars->SetPlot(plot.size(), years->min(), years->max(), yearly->min(), yearly->max());
}

// The stacked bars' sets and the line of the remaining debt, drawn by their own item.
QStackedBarSeries* AddSeries(QChart* chart, ChartShape shape, ChartParts& parts) {
    auto* bars = new QStackedBarSeries;
    bars->setBarWidth(0.7);
    auto addSet = [bars](const QString& name, QColor colour) {
        auto* set = new QBarSet(name);
        set->setColor(colour);
        set->setBorderColor(colour.darker(115));
        bars->append(set);
        return set;
    };
    parts.interest = addSet(QStringLiteral("Zinsen"), QColor(0xE0, 0x7A, 0x2F));
    parts.repayment = addSet(QStringLiteral("Tilgung"), QColor(0x6C, 0xA6, 0xD9));
    if (shape.special)
        parts.special = addSet(QStringLiteral("Sondertilgung"), QColor(0x2B, 0x5C, 0x8A));
    parts.balance = new QLineSeries;
    parts.balance->setName(QStringLiteral("Restschuld"));
    QPen pen(QColor(0x30, 0x30, 0x30));
    pen.setWidthF(2.5);
    parts.balance->setPen(pen);
    chart->addSeries(bars);
    chart->addSeries(parts.balance);
    // Above the grid and the axes, below the lines, as the chart stacks its series.
    parts.bars = new PlanBars(bars->barSets(), bars->barWidth(), chart);
    parts.bars->setZValue(kBarsZ);
    return bars;
}

// The year axis below, the debt's on the left and the yearly payments' on the right.
void AddAxes(QChart* chart, QStackedBarSeries* bars, ChartParts& parts) {
    for (QCategoryAxis** axis : {&parts.years, &parts.debt, &parts.yearly}) {
        *axis = new QCategoryAxis;
        StyleAxis(*axis);
        (*axis)->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        (*axis)->setStartValue(-1);
    }
    parts.years->setGridLineVisible(false);
    parts.debt->setTitleText(DebtTitles().front());
    parts.yearly->setTitleText(YearlyTitles().front());
    parts.yearly->setGridLineVisible(false);
    chart->addAxis(parts.years, Qt::AlignBottom);
    chart->addAxis(parts.debt, Qt::AlignLeft);
    chart->addAxis(parts.yearly, Qt::AlignRight);
    bars->attachAxis(parts.years);
    bars->attachAxis(parts.yearly);
    QObject::connect(chart, &QChart::plotAreaChanged, chart,
                     [b = parts.bars, x = parts.years, y = parts.yearly] { PlaceBars(b, x, y); });
    parts.balance->attachAxis(parts.years);
    parts.balance->attachAxis(parts.debt);
}

// The dashed line where the fixed-rate period ends.
void AddMark(QChart* chart, ChartParts& parts) {
    parts.mark = new QLineSeries;
    QPen dashed(QColor(0xC0, 0x39, 0x2B));
    dashed.setWidthF(2);
    dashed.setStyle(Qt::DashLine);
    parts.mark->setPen(dashed);
    chart->addSeries(parts.mark);
    parts.mark->attachAxis(parts.years);
    parts.mark->attachAxis(parts.debt);
}

// The series, axes and legend of a chart of that shape, without figures.
ChartParts Build(QChart* chart, ChartShape shape) {
    ChartParts parts;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    // Little margin: on a 1024 x 768 screen the plot has barely the height its labels need.
    chart->setMargins(QMargins(4, 4, 4, 0));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(ChartFont(12));
    AddAxes(chart, AddSeries(chart, shape, parts), parts);
    if (shape.mark)
        AddMark(chart, parts);
    return parts;
}

// An axis's categories and range, changed only where they differ: each change lays the chart
// out anew.
void SetCategories(QCategoryAxis* axis, const QList<std::pair<QString, double>>& categories, double min,
                   double max) {
    bool same = axis->count() == categories.size();
    for (qsizetype i = 0; same && i < categories.size(); ++i)
        same = axis->categoriesLabels().at(i) == categories[i].first &&
               axis->endValue(categories[i].first) == categories[i].second;
    if (!same) {
        for (const QString& label : axis->categoriesLabels())
            axis->remove(label);
        for (const auto& [label, value] : categories)
            axis->append(label, value);
    }
    if (axis->min() != min || axis->max() != max)
        axis->setRange(min, max);
}

} // namespace

// Kept from 0 in `steps` steps of a round amount reaching `max` euros.
void SetEuroAxis(QCategoryAxis* axis, double max, const Separators& seps, int steps) {
    const std::int64_t step = NiceStep(max, steps);
    QList<std::pair<QString, double>> categories;
    for (int k = 0; k <= steps; ++k)
        categories.append({WholeEuroField(k * step, seps), static_cast<double>(k * step)});
    SetCategories(axis, categories, 0, static_cast<double>(steps * step));
}

void SetEuroAxisUpTo(QCategoryAxis* axis, double max, const Separators& seps, int steps) {
    const std::int64_t step = NiceStep(max, steps);
    const int used =
        std::clamp(static_cast<int>(std::ceil(std::max(max, 1.0) / static_cast<double>(step))), 1, steps);
    QList<std::pair<QString, double>> categories;
    for (int k = 0; k <= used; ++k)
        categories.append({WholeEuroField(k * step, seps), static_cast<double>(k * step)});
    SetCategories(axis, categories, 0, static_cast<double>(used * step));
}

namespace {

// Every year, or every 2nd, 5th, 10th … so that the labels do not crowd.
// At most `labels` year labels: Qt Charts cuts one that lacks the room to "...".
void SetYearAxis(QCategoryAxis* axis, const PlanResult& plan, const std::vector<ChartYear>& years,
                 int labels) {
    const int n = static_cast<int>(years.size());
    int every = 1;
    for (int e : {1, 2, 5, 10, 20, 50, 100}) {
        every = e;
        if (n / e <= labels)
            break;
    }
    QList<std::pair<QString, double>> categories;
    for (int i = 0; i < n; ++i) {
        // Calendar years are labelled where they divide evenly, loan years from the first.
        const int year = years[i].year;
        const bool mark = plan.firstPayment ? year % every == 0 : (year - 1) % every == 0;
        if (mark)
            categories.append({QString::number(year), static_cast<double>(i)});
    }
    SetCategories(axis, categories, -0.5, n - 0.5);
    const QString title = plan.firstPayment ? QStringLiteral("Jahr") : QStringLiteral("Jahr der Laufzeit");
    if (axis->titleText() != title)
        axis->setTitleText(title);
}

// The plan's figures into a chart of its shape: each series replaced in one call.
void Fill(const ChartParts& parts, const PlanResult& plan, int fixedYears, const Separators& seps,
          int steps = kSteps, int yearLabels = kYearLabels) {
    QList<qreal> interest, repayment, special;
    QList<QPointF> balance;
    double yearlyMax = 0;
    const std::vector<ChartYear> years = ChartYears(plan);
    for (std::size_t i = 0; i < years.size(); ++i) {
        const ChartYear& y = years[i];
        interest.append(Euros(y.interest));
        repayment.append(Euros(y.repayment));
        special.append(Euros(y.special));
        yearlyMax = std::max(yearlyMax, Euros(y.interest + y.repayment + y.special));
        balance.append(QPointF(static_cast<double>(i), Euros(y.balance)));
    }
    QList<QList<qreal>> values{interest, repayment};
    if (parts.special)
        values.append(special);
    parts.bars->SetValues(values);
    if (parts.balance->points() != balance)
        parts.balance->replace(balance);

    SetYearAxis(parts.years, plan, years, yearLabels);
    const Cents principal = plan.rows.empty() ? 0 : plan.rows.front().balanceBefore;
    SetEuroAxis(parts.debt, Euros(principal), seps, steps);
    SetEuroAxis(parts.yearly, yearlyMax, seps, steps);
    PlaceBars(parts.bars, parts.years, parts.yearly);

    if (parts.mark) {
        const int end = 12 * fixedYears;
        const double x = FixedEndPosition(plan, years, end);
        const QString name = parts.shortMark ? QStringLiteral("Zinsbindung") : MarkName(plan, fixedYears);
        if (parts.mark->name() != name)
            parts.mark->setName(name);
        const QList<QPointF> line{QPointF(x, 0), QPointF(x, parts.debt->max())};
        if (parts.mark->points() != line)
            parts.mark->replace(line);
    }
}

} // namespace

QChart* MakePlanChart(const PlanResult& plan, int fixedYears, const Separators& seps) {
    auto* chart = new QChart;
    Fill(Build(chart, ShapeOf(plan, fixedYears)), plan, fixedYears, seps);
    return chart;
}

PlanChartView::PlanChartView(QWidget* parent) : QChartView(parent) {
    // The view starts with an empty chart of its own; the first plan shown replaces it.
    setRenderHint(QPainter::Antialiasing);
    // What a new plan changes, the bars and the line, drawn again as one rectangle: clipped to
    // a region of several, each of the chart's antialiased lines is drawn pixel by pixel.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
}

PlanChartView::~PlanChartView() = default;

void PlanChartView::SetPlan(std::shared_ptr<const PlanResult> plan, int fixedYears, const Separators& seps) {
    plan_ = std::move(plan);
    fixedYears_ = fixedYears;
    seps_ = seps;
    stale_ = false;
    // A keystroke while the chart is not on screen costs the chart nothing.
    if (isVisible())
        Update();
    else
        pending_ = true;
}

void PlanChartView::SetStale(bool stale) {
    stale_ = stale;
    const qreal opacity = stale ? 0.35 : 1.0;
    if (chart()->opacity() != opacity)
        chart()->setOpacity(opacity);
    UseBackground();
}

namespace {

// The chart's background item: the rectangle below everything with the chart's brush.
QGraphicsRectItem* BackgroundOf(const QChart* chart) {
    for (QGraphicsItem* item : chart->childItems()) {
        auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item);
        if (rect && rect->zValue() < 0 && rect->brush() == chart->backgroundBrush())
            return rect;
    }
    return nullptr;
}

// The one colour a brush paints everywhere (a gradient between equal colours too), if it does.
std::optional<QColor> PlainColour(const QBrush& brush) {
    if (brush.style() == Qt::SolidPattern)
        return brush.color();
    const QGradient* gradient = brush.gradient();
    if (!gradient || gradient->stops().isEmpty())
        return std::nullopt;
    const QColor first = gradient->stops().front().second;
    for (const QGradientStop& stop : gradient->stops())
        if (stop.second != first)
            return std::nullopt;
    return first;
}

} // namespace

// The chart's background filled by the view, one plain fill of what is drawn again, where the
// chart draws its item antialiased like any shape; faint, and where the background is no plain
// rectangle, the chart draws its own.
void PlanChartView::UseBackground() {
    QGraphicsRectItem* item = parts_ ? BackgroundOf(chart()) : nullptr;
    const std::optional<QColor> colour = item ? PlainColour(item->brush()) : std::nullopt;
    const QRectF at = item ? item->rect() : QRectF();
    const bool plain = !stale_ && colour && item->pen().style() == Qt::NoPen && at == QRectF(at.toRect());
    background_ = plain ? item : nullptr;
    backgroundColour_ = colour.value_or(QColor());
    if (chart()->isBackgroundVisible() == plain)
        chart()->setBackgroundVisible(!plain);
}

void PlanChartView::drawBackground(QPainter* painter, const QRectF& rect) {
    QChartView::drawBackground(painter, rect);
    if (!background_)
        return;
    const QRect at = background_->mapRectToScene(background_->rect()).toRect() & rect.toAlignedRect();
    painter->fillRect(at, backgroundColour_);
}

void PlanChartView::showEvent(QShowEvent* e) {
    if (pending_)
        Update();
    QChartView::showEvent(e);
}

void PlanChartView::Update() {
    pending_ = false;
    if (plan_ && parts_ && ShapeOf(*plan_, fixedYears_) == shape_) {
        Fill(*parts_, *plan_, fixedYears_, seps_, steps_, yearLabels_);
        FitLegend();
        SetStale(stale_);
        return;
    }
    // Another shape (series come or go): a new chart.
    auto* chart = new QChart;
    std::unique_ptr<ChartParts> parts;
    if (plan_) {
        shape_ = ShapeOf(*plan_, fixedYears_);
        parts = std::make_unique<ChartParts>(Build(chart, shape_));
        Fill(*parts, *plan_, fixedYears_, seps_, steps_, yearLabels_);
        UsePalette(chart, palette());
        connect(chart, &QChart::plotAreaChanged, this, &PlanChartView::FitSteps);
        for (QBarSet* set : {parts->interest, parts->repayment, parts->special}) {
            if (!set)
                continue;
            connect(set, &QBarSet::hovered, this, [this](bool on, int index) {
                if (on)
                    ShowYear(index);
                else
                    QToolTip::hideText();
            });
        }
        connect(parts->balance, &QLineSeries::hovered, this, [this](const QPointF& p, bool on) {
            if (on)
                ShowYear(static_cast<int>(std::lround(p.x())));
            else
                QToolTip::hideText();
        });
    }
    chart->setOpacity(stale_ ? 0.35 : 1.0);
    QChart* old = this->chart();
    // The parts first: setting the chart lays it out, and its plot's size sets the steps.
    parts_ = std::move(parts);
    setChart(chart);
    delete old;
    UseBackground();
    FitSteps(chart->plotArea());
}

// Qt Charts cuts a legend entry that lacks the room to "...": the fixed-rate period's entry
// without its month where the legend's one row is narrower than its entries (the dashed line
// stands over the month on the year axis).
void PlanChartView::FitLegend() {
    if (!parts_ || !parts_->mark || !plan_)
        return;
    const QString full = MarkName(*plan_, fixedYears_);
    QLegend* legend = chart()->legend();
    const QFontMetricsF fm(legend->font());
    // Each entry: its box, the gaps around it and its text, the mark's with its month.
    qreal need = 0;
    for (QLegendMarker* m : legend->markers())
        need += fm.height() + 20 + fm.horizontalAdvance(m->series() == parts_->mark ? full : m->label());
    const QMarginsF margins = chart()->margins();
    const qreal room = chart()->size().width() - margins.left() - margins.right();
    const bool shortMark = need > room;
    if (shortMark == parts_->shortMark && !parts_->mark->name().isEmpty())
        return;
    parts_->shortMark = shortMark;
    parts_->mark->setName(shortMark ? QStringLiteral("Zinsbindung") : full);
}

// As many euro steps as the plot has room for, and the long titles where they fit: Qt Charts
// cuts a label or title that lacks the room to "...", as on a 1024 x 768 screen with the five
// steps and the titles the paper shows.
void PlanChartView::FitSteps(const QRectF& plot) {
    if (!parts_ || !plan_ || plot.height() <= 0)
        return;
    FitTitle(parts_->debt, DebtTitles(), plot.height());
    FitTitle(parts_->yearly, YearlyTitles(), plot.height());
    FitLegend();
    const double row = QFontMetricsF(parts_->debt->labelsFont()).height() + 4;
    const int steps = std::clamp(static_cast<int>(plot.height() / row) - 2, 2, kSteps);
    // A year's label and a gap of two digits between labels.
    const QFontMetricsF years(parts_->years->labelsFont());
    const int labels = std::clamp(
        static_cast<int>(plot.width() / years.horizontalAdvance(QStringLiteral("000000"))), 2, kYearLabels);
    if (steps == steps_ && labels == yearLabels_)
        return;
    steps_ = steps;
    yearLabels_ = labels;
    Fill(*parts_, *plan_, fixedYears_, seps_, steps_, yearLabels_);
}

void PlanChartView::ShowYear(int index) {
    if (!plan_)
        return;
    QToolTip::showText(QCursor::pos(), YearToolTip(*plan_, index, seps_), this);
}

} // namespace valtrin::plan

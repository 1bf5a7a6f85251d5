#include "paper/financingchart.h"

#include "cells/planfields.h"
#include "cells/planwidgets.h"
#include "paper/planchart.h"

#include <QAreaSeries>
#include <QCoreApplication>
#include <QCursor>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <span>

namespace valtrin::plan {

namespace {

const QColor kPartColours[] = {QColor(0x3B, 0x75, 0xAF), QColor(0xE0, 0x8A, 0x2F), QColor(0x4E, 0x9A, 0x5B),
                               QColor(0x8E, 0x5E, 0xA8), QColor(0x7F, 0x7F, 0x7F), QColor(0xC9, 0xA2, 0x27)};

// Where payment month `month` starts on the year axis: calendar years with a first payment,
// else years of the term from 1.
double Position(const FinancingInput& in, int month) {
    if (in.firstPayment)
        return in.firstPayment->year + (in.firstPayment->month - 1 + month - 1) / 12.0;
    return 1 + (month - 1) / 12.0;
}

Cents PaidIn(std::span<const PlanRow> rows, int month) {
    return month >= 1 && month <= static_cast<int>(rows.size()) ? rows[month - 1].paid : 0;
}

// The first month shown: a financing's construction months come before month 1 (0, -1, …).
int FirstMonth(const FinancingInput& in, const Financing& f) {
    const std::optional<Construction>& c = f.combined.construction;
    if (!in.firstPayment || !c || c->rows.empty())
        return 1;
    const ConstructionRow& r = c->rows.front();
    return r.year * 12 + r.month - (in.firstPayment->year * 12 + in.firstPayment->month) + 1;
}

// What is paid in month `month`, a construction month too.
Cents PaidIn(const FinancingInput& in, std::span<const PlanRow> rows, const std::optional<Construction>& c,
             int month) {
    if (month >= 1)
        return PaidIn(rows, month);
    if (!c || !in.firstPayment)
        return 0;
    const int index = in.firstPayment->year * 12 + in.firstPayment->month + month - 1;
    for (const ConstructionRow& r : c->rows)
        if (r.year * 12 + r.month == index)
            return r.paid;
    return 0;
}

double Euros(Cents c) {
    return static_cast<double>(c) / 100.0;
}

// The first `count` loans' payments added up, as steps over the months.
QList<QPointF> StackedSteps(const FinancingInput& in, const Financing& f, int count) {
    QList<QPointF> points;
    const int months = f.combined.months;
    Cents last = -1;
    for (int m = FirstMonth(in, f); m <= months; ++m) {
        Cents sum = 0;
        for (int k = 0; k < count; ++k)
            sum += PaidIn(in, f.parts[k].rows, f.parts[k].construction, m);
        if (sum != last) {
            if (last >= 0)
                points.append(QPointF(Position(in, m), Euros(last)));
            points.append(QPointF(Position(in, m), Euros(sum)));
            last = sum;
        }
    }
    points.append(QPointF(Position(in, months + 1), Euros(std::max<Cents>(last, 0))));
    return points;
}

// The loan's name, else its number: the legend has little room.
QString ShortName(const FinancingInput& in, int k) {
    return Text(PartName(in, k));
}

QPen Dashed(QColor colour) {
    QPen pen(colour);
    pen.setWidthF(2);
    pen.setStyle(Qt::DashLine);
    return pen;
}

} // namespace

struct BurdenParts {
    QValueAxis* years = nullptr;
    QCategoryAxis* euros = nullptr;
    std::vector<QAreaSeries*> areas; // the loans stacked, each upper line the sum up to it
    QLineSeries* limit = nullptr;    // with a budget
    std::vector<QLineSeries*> marks; // per loan, null where its fixed period does not end early
};

namespace {

// Which series a financing's chart has; one of the same shape is drawn into the chart in place.
BurdenShape ShapeOf(const Financing& f) {
    BurdenShape shape;
    shape.budget = f.budget.has_value();
    for (const PlanResult& part : f.parts)
        shape.marks.push_back(part.fixedEnd && part.fixedEnd->month < part.months);
    return shape;
}

// The euro axis's title; a plot too low for it has the unit alone.
constexpr char kEurosTitle[] = "€ im Monat";

// The chart's frame and its two axes, without figures.
void AddBurdenAxes(QChart* chart, BurdenParts& parts) {
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(ChartFont(11));
    chart->setMargins(QMargins(4, 4, 4, 0));
    parts.years = new QValueAxis;
    parts.years->setLabelFormat(QStringLiteral("%.0f"));
    parts.years->setLabelsFont(ChartFont(12));
    parts.years->setTitleFont(ChartFont(12, true));
    parts.years->setTickType(QValueAxis::TicksDynamic);
    parts.years->setGridLineVisible(false);
    chart->addAxis(parts.years, Qt::AlignBottom);
    parts.euros = new QCategoryAxis;
    StyleAxis(parts.euros);
    parts.euros->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    parts.euros->setStartValue(-1);
    parts.euros->setTitleText(QString::fromUtf8(kEurosTitle));
    // The amounts are short; Qt would elide them on a low chart.
    parts.euros->setTruncateLabels(false);
    chart->addAxis(parts.euros, Qt::AlignLeft);
}

// The series and axes of a chart of that shape, without figures.
BurdenParts BuildBurden(QChart* chart, const BurdenShape& shape) {
    BurdenParts parts;
    AddBurdenAxes(chart, parts);
    auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(parts.years);
        s->attachAxis(parts.euros);
    };
    QLineSeries* lower = nullptr;
    for (std::size_t k = 0; k < shape.marks.size(); ++k) {
        auto* upper = new QLineSeries(chart);
        auto* area = new QAreaSeries(upper, lower);
        const QColor colour = kPartColours[k % std::size(kPartColours)];
        area->setColor(colour);
        area->setBorderColor(colour.darker(120));
        attach(area);
        parts.areas.push_back(area);
        lower = upper;
    }
    if (shape.budget) {
        parts.limit = new QLineSeries;
        parts.limit->setPen(Dashed(QColor(0xB0, 0x1C, 0x1C)));
        attach(parts.limit);
    }
    for (std::size_t k = 0; k < shape.marks.size(); ++k) {
        QLineSeries* mark = nullptr;
        if (shape.marks[k]) {
            mark = new QLineSeries;
            mark->setPen(Dashed(kPartColours[k % std::size(kPartColours)].darker(140)));
            attach(mark);
            // The legend names the loans and the limit; a fixed period's mark is named where the
            // pointer rests on it: with six loans twelve entries would not fit, cut alike.
            for (QLegendMarker* m : chart->legend()->markers(mark))
                m->setVisible(false);
        }
        parts.marks.push_back(mark);
    }
    return parts;
}

// A series' points and name, each set only where it differs: every change redraws the plot.
// `changed` grows by the old and the new points' span (in the axes' values), down to the axis
// for an area's line.
void SetLine(QLineSeries* series, const QList<QPointF>& points, QRectF& changed, bool area = false) {
    const QList<QPointF> old = series->points();
    if (old == points)
        return;
    series->replace(points);
    for (const QList<QPointF>* line : {&old, &points})
        for (const QPointF& p : *line) {
            const QRectF at(p, area ? QPointF(p.x(), 0) : p);
            changed = changed.isNull() ? at.normalized() : changed.united(at.normalized());
        }
}
void SetName(QAbstractSeries* series, const QString& name) {
    if (series->name() != name)
        series->setName(name);
}

// The financing's figures into the chart's series and axes, changed only where they differ.
// Returns the span of the plot that changed, null where none did.
QRectF FillBurden(const BurdenParts& parts, const FinancingInput& in, const Financing& f,
                  const Separators& seps) {
    QRectF changed;
    const int months = std::max(f.combined.months, 1);
    const QString yearTitle = in.firstPayment ? QString() : QStringLiteral("Jahr der Laufzeit");
    if (parts.years->titleText() != yearTitle)
        parts.years->setTitleText(yearTitle);
    const double from = Position(in, FirstMonth(in, f)), to = Position(in, months + 1);
    const double span = to - from;
    const int every = span > 60 ? 10 : span > 24 ? 5 : span > 8 ? 2 : 1;
    if (parts.years->min() != from || parts.years->max() != to)
        parts.years->setRange(from, to);
    const double anchor = std::ceil(from / every) * every;
    if (parts.years->tickAnchor() != anchor)
        parts.years->setTickAnchor(anchor);
    if (parts.years->tickInterval() != every)
        parts.years->setTickInterval(every);
    const Cents limit = f.budget ? f.budget->limit : 0;
    // Up to the step above the highest total (or the limit), not a whole power of ten above it.
    SetEuroAxisUpTo(parts.euros, Euros(std::max(f.maxPayment, limit)) * 1.02, seps);
    for (std::size_t k = 0; k < parts.areas.size(); ++k) {
        SetLine(parts.areas[k]->upperSeries(), StackedSteps(in, f, static_cast<int>(k) + 1), changed, true);
        SetName(parts.areas[k], ShortName(in, static_cast<int>(k)));
    }
    if (parts.limit) {
        SetName(parts.limit, QStringLiteral("Grenze %1 €").arg(AmountField(limit, seps)));
        SetLine(parts.limit, {QPointF(from, Euros(limit)), QPointF(to, Euros(limit))}, changed);
    }
    for (std::size_t k = 0; k < parts.marks.size(); ++k) {
        if (!parts.marks[k])
            continue;
        const int end = f.parts[k].fixedEnd->month;
        const QString when = in.firstPayment ? MonthYearText(PaymentMonth(*in.firstPayment, end))
                                             : QStringLiteral("Monat %1").arg(end);
        SetName(parts.marks[k],
                QStringLiteral("Bindung %1 bis %2").arg(ShortName(in, static_cast<int>(k)), when));
        const double x = Position(in, end + 1);
        SetLine(parts.marks[k], {QPointF(x, 0), QPointF(x, parts.euros->max())}, changed);
    }
    return changed;
}

// What the chart shows outside its plot: the axes and the legend.
QStringList Frame(const BurdenParts& parts, const QChart& chart) {
    QStringList out{parts.years->titleText()};
    for (double v : {parts.years->min(), parts.years->max(), parts.years->tickAnchor(),
                     parts.years->tickInterval(), parts.euros->min(), parts.euros->max()})
        out << QString::number(v, 'g', 17);
    out << parts.euros->categoriesLabels();
    for (const QAbstractSeries* s : chart.series())
        out << s->name();
    return out;
}

} // namespace

QChart* MakeBurdenChart(const FinancingInput& in, const Financing& f, const Separators& seps) {
    auto* chart = new QChart;
    FillBurden(BuildBurden(chart, ShapeOf(f)), in, f, seps);
    return chart;
}

QString BurdenToolTip(const FinancingInput& in, const Financing& f, int month, const Separators& seps) {
    if (month < FirstMonth(in, f) || month > f.combined.months)
        return QString();
    QString text;
    if (month < 1) {
        // Before month 1: a construction month, its interest and commitment.
        const int index = in.firstPayment->year * 12 + in.firstPayment->month - 1 + month - 1;
        text = QStringLiteral("%1 (Bauphase)").arg(MonthYearText({index / 12, index % 12 + 1}));
    } else {
        text = in.firstPayment ? MonthYearText(PaymentMonth(*in.firstPayment, month))
                               : QStringLiteral("Monat %1").arg(month);
    }
    for (std::size_t k = 0; k < f.parts.size(); ++k)
        text += QStringLiteral("\n%1: %2 €")
                    .arg(Text(PartTitle(in, static_cast<int>(k))),
                         AmountField(PaidIn(in, f.parts[k].rows, f.parts[k].construction, month), seps));
    text += QStringLiteral("\nzusammen: %1 €")
                .arg(AmountField(PaidIn(in, f.combined.rows, f.combined.construction, month), seps));
    if (f.budget)
        text += QStringLiteral("\nGrenze: %1 €").arg(AmountField(f.budget->limit, seps));
    return text;
}

BurdenChartView::BurdenChartView(QWidget* parent) : QChartView(parent) {
    // Steps, levels and marks: every line is level or upright, drawn as crisply without
    // antialiasing, which costs a fifth of the chart's painting on a keystroke.
    setRenderHint(QPainter::Antialiasing, false);
}

BurdenChartView::~BurdenChartView() = default;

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

void BurdenChartView::SetStale(bool stale) {
    stale_ = stale;
    const double opacity = stale ? 0.35 : 1.0;
    if (chart()->opacity() != opacity) {
        chart()->setOpacity(opacity);
        viewport()->update(); // also while the scene's report is not awaited
    }
}

int BurdenChartView::MonthAt(double x) const {
    if (!input_ || !f_)
        return 0;
    const double from = Position(*input_, 1);
    const int month = static_cast<int>(std::floor((x - from) * 12 + 1e-9)) + 1;
    return month >= FirstMonth(*input_, *f_) && month <= f_->combined.months ? month : kNoMonth;
}

void BurdenChartView::showEvent(QShowEvent* e) {
    if (pending_)
        Rebuild();
    QChartView::showEvent(e);
}

// A new chart of that shape on screen, its tips wired.
void BurdenChartView::Replace(const BurdenShape& shape) {
    auto* chart = new QChart;
    auto parts = std::make_unique<BurdenParts>(BuildBurden(chart, shape));
    UsePalette(chart, palette());
    for (QAreaSeries* area : parts->areas)
        connect(area, &QAreaSeries::hovered, this, [this](const QPointF& p, bool on) {
            if (on && input_ && f_)
                QToolTip::showText(QCursor::pos(), BurdenToolTip(*input_, *f_, MonthAt(p.x()), seps_), this);
            else
                QToolTip::hideText();
        });
    chart->legend()->setShowToolTips(true);
    for (QLineSeries* mark : parts->marks) {
        if (!mark)
            continue;
        connect(mark, &QLineSeries::hovered, this, [this, mark](const QPointF&, bool on) {
            if (on)
                QToolTip::showText(QCursor::pos(), mark->name(), this);
            else
                QToolTip::hideText();
        });
    }
    // The euro axis's title beside the plot only where its height has room for it: Qt Charts
    // would cut it to "...", as on a 1024 x 768 screen with a financing's longest texts.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        if (!parts_)
            return;
        const QString full = QString::fromUtf8(kEurosTitle);
        const QString title =
            QFontMetricsF(parts_->euros->titleFont()).horizontalAdvance(full) <= plot.height()
                ? full
                : QStringLiteral("€");
        if (parts_->euros->titleText() != title)
            parts_->euros->setTitleText(title);
    });
    QChart* old = this->chart();
    setChart(chart);
    delete old;
    parts_ = std::move(parts);
    shape_ = shape;
}

void BurdenChartView::Rebuild() {
    pending_ = false;
    if (!input_ || !f_)
        return;
    // The same series: the figures go into the chart on screen; else a new chart.
    const BurdenShape shape = ShapeOf(*f_);
    const bool inPlace = parts_ && shape == shape_;
    if (!inPlace)
        Replace(shape);
    const double opacity = stale_ ? 0.35 : 1.0;
    const bool faded = chart()->opacity() != opacity;
    chart()->setOpacity(opacity);
    const QStringList frame = Frame(*parts_, *chart());
    const QRectF changed = FillBurden(*parts_, *input_, *f_, seps_);
    if (!isVisible())
        return;
    MarkChanged(inPlace && !faded && Frame(*parts_, *chart()) == frame, changed);
}

void BurdenChartView::MarkChanged(bool plotOnly, const QRectF& changed) {
    // The scene reports its changed items to the view from the event loop, after the window has
    // painted the keystroke's other changes: a frame of its own. Where only the plot changed, it
    // is marked now instead, to be painted with them, and the scene's report, until it has come,
    // draws nothing more; where more changed, the report is awaited. Marked now is all of the
    // chart when a report is lost that way: one still due, or one not to be drawn.
    if (plotOnly && changed.isNull())
        return;
    if (plotOnly) {
        setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
        QAbstractSeries* any = chart()->series().value(0);
        const QRectF span(chart()->mapToPosition(changed.topLeft(), any),
                          chart()->mapToPosition(changed.bottomRight(), any));
        // The pens' width around it.
        viewport()->update(
            owed_
                ? viewport()->rect()
                : mapFromScene(chart()->mapToScene(span.normalized().adjusted(-3, -3, 3, 3))).boundingRect());
    } else if (viewportUpdateMode() == QGraphicsView::NoViewportUpdate) {
        viewport()->update();
    } else {
        owed_ = true;
    }
    if (!reportPending_) {
        reportPending_ = true;
        QCoreApplication::postEvent(this, new QEvent(ReportedEvent()));
    }
}

QEvent::Type BurdenChartView::ReportedEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool BurdenChartView::event(QEvent* e) {
    if (e->type() != ReportedEvent())
        return QChartView::event(e);
    // Posted after the scene's report, so it comes after it.
    reportPending_ = false;
    owed_ = false;
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    return true;
}

} // namespace valtrin::plan

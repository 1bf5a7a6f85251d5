// The plan's chart redrawn in place: after a change of the plan it shows what a chart made
// afresh from the new plan shows, pixel for pixel and in its hover texts; a chart not on screen
// is not touched until it is shown.
#include "core/plantest.h"
#include "paper/planbars.h"
#include "paper/planchart.h"

#include <QApplication>
#include <QBarSet>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QScopeGuard>
#include <QStackedBarSeries>
#include <QStyleFactory>
#include <QTest>
#include <QToolTip>

#include <clocale>
#include <memory>

using namespace valtrin;
using plantest::Plan;

namespace {

const Separators kGerman{",", "."};

std::shared_ptr<const PlanResult> Computed(const PlanInput& in) {
    return std::make_shared<const PlanResult>(ComputePlan(in));
}

// A view on screen at a fixed size, showing `plan`.
std::unique_ptr<plan::PlanChartView> Shown(const PlanInput& in, QSize size = {760, 420}) {
    auto view = std::make_unique<plan::PlanChartView>();
    view->resize(size);
    view->show();
    view->SetPlan(Computed(in), in.fixedYears, kGerman);
    return view;
}

QImage Picture(plan::PlanChartView& view) {
    QApplication::processEvents();
    return view.grab().toImage();
}

PlanInput With(PlanInput in, void (*change)(PlanInput&)) {
    change(in);
    return in;
}

QStackedBarSeries* Bars(QChart* chart) {
    return qobject_cast<QStackedBarSeries*>(chart->series().value(0));
}

// Each set's values as the chart draws them.
const QList<QList<qreal>>& Values(QChart* chart) {
    return plan::BarsOf(chart)->Values();
}

QLineSeries* Line(QChart* chart, int k) {
    return qobject_cast<QLineSeries*>(chart->series().value(k));
}

CalendarDay D(int day, int month, int year) {
    return {year, month, day};
}

} // namespace

class TestPlanChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void redrawnInPlace_data();
    void redrawnInPlace();
    void hiddenUntilShown();
    void nothingCut_data();
    void nothingCut();
    void constructionYearsFirst();
    void barsAsTheChartDraws_data();
    void barsAsTheChartDraws();
    void barUnderThePointer();
    void resizedAsMadeAtThatSize();
};

void TestPlanChart::initTestCase() {
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestPlanChart::redrawnInPlace_data() {
    QTest::addColumn<PlanInput>("before");
    QTest::addColumn<PlanInput>("after");
    QTest::addColumn<bool>("sameChart"); // the series stay: drawn into the chart on screen

    const Plan base = Plan("300000", "3.5").Repayment("1.89").First(2027, 1);
    QTest::newRow("a keystroke in the interest")
        << base.in << With(base, [](PlanInput& in) { in.interest = Rate{3'510'000}; }) << true;
    QTest::newRow("shorter: the year labels thin out less")
        << base.in << Plan(base).Repayment("6").in << true;
    QTest::newRow("a tenth of the loan: other euro steps")
        << base.in << With(base, [](PlanInput& in) { in.principal = 3'000'000; }) << true;
    QTest::newRow("loan years instead of calendar years")
        << base.in << Plan("300000", "3.5").Repayment("1.89").in << true;
    const Plan fixed = Plan(base).Fixed(10).FollowInterest("4.5");
    QTest::newRow("the fixed period's end moves") << fixed.in << Plan(fixed).Fixed(15).in << true;
    QTest::newRow("a fixed period comes") << base.in << fixed.in << false;
    QTest::newRow("special repayments come") << base.in << Plan(base).Special("5000", 12, 12, 10).in << false;
    QTest::newRow("special repayments change")
        << Plan(base).Special("5000", 12, 12, 10).in << Plan(base).Special("2000", 24, 12, 20).in << true;
}

void TestPlanChart::redrawnInPlace() {
    QFETCH(PlanInput, before);
    QFETCH(PlanInput, after);
    QFETCH(bool, sameChart);
    const auto view = Shown(before);
    QChart* first = view->chart();
    Picture(*view);
    const auto plan = Computed(after);
    view->SetPlan(plan, after.fixedYears, kGerman);
    QCOMPARE(view->chart() == first, sameChart);
    const auto fresh = Shown(after);
    QCOMPARE(Picture(*view), Picture(*fresh));

    // The hover texts are the new plan's.
    QBarSet* repayment = Bars(view->chart())->barSets().at(1);
    QCOMPARE(Values(view->chart())[1].size(), static_cast<qsizetype>(plan->years.size()));
    emit repayment->hovered(true, 2);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), plan::YearToolTip(*plan, 2, kGerman));
    emit repayment->hovered(false, 2);
}

void TestPlanChart::hiddenUntilShown() {
    const PlanInput before = Plan("300000", "3.5").Repayment("1.89").First(2027, 1).in;
    const PlanInput after = With(before, [](PlanInput& in) { in.interest = Rate{4'000'000}; });
    const auto view = Shown(before);
    const QImage old = Picture(*view);
    view->hide();
    view->SetPlan(Computed(after), 0, kGerman);
    view->SetStale(false);
    // Not drawn while hidden: the bars still hold the old plan's figures.
    QCOMPARE(Values(view->chart())[0][0], ComputePlan(before).years.front().interest / 100.0);
    view->show();
    QCOMPARE(Values(view->chart())[0][0], ComputePlan(after).years.front().interest / 100.0);
    const auto fresh = Shown(after);
    const QImage now = Picture(*view);
    QVERIFY(now != old);
    QCOMPARE(now, Picture(*fresh));
}

// Axis labels, titles and legend entries whole at the sizes the plan window gives its chart on a
// 1024 x 768 screen (Qt Charts cuts what lacks room to "..."), each euro axis's longest title that
// fits; at the usual font and at 12 pt.
void TestPlanChart::nothingCut_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("leftTitle");
    QTest::addColumn<QString>("rightTitle");
    const QString debt = QStringLiteral("Restschuld (€)"), yearly = QStringLiteral("Zahlungen im Jahr (€)");
    const QString shortDebt = QStringLiteral("Schuld (€)"), shortYearly = QStringLiteral("Pro Jahr (€)");
    const QString euro = QStringLiteral("€");
    QTest::newRow("1024 x 768 screen") << QSize(520, 205) << 0 << debt << shortYearly;
    // A dated plan with two lines of notes more leaves the chart this height.
    QTest::newRow("1024 x 768 screen, dated") << QSize(520, 185) << 0 << shortDebt << shortYearly;
    QTest::newRow("squeezed") << QSize(520, 170) << 0 << euro << euro;
    QTest::newRow("roomy") << QSize(760, 420) << 0 << debt << yearly;
    QTest::newRow("1024 x 768 screen, 12 pt") << QSize(520, 205) << 12 << debt << shortYearly;
    QTest::newRow("roomy, 12 pt") << QSize(760, 420) << 12 << debt << yearly;
}

void TestPlanChart::nothingCut() {
    QFETCH(QSize, size);
    QFETCH(int, points);
    const QFont usual = QApplication::font();
    const auto restore = qScopeGuard([&usual] { QApplication::setFont(usual); });
    if (points > 0) {
        QFont f = usual;
        f.setPointSize(points);
        QApplication::setFont(f);
    }
    // Every legend entry: the special repayments' too, and the fixed period's with its month.
    const PlanInput in = Plan("300000", "3.5")
                             .Repayment("1.89")
                             .First(2027, 1)
                             .Fixed(10)
                             .FollowInterest("4.5")
                             .Special("5000", 14, 12, 10)
                             .in;
    const auto view = Shown(in, size);
    Picture(*view);
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    }
    QVERIFY(texts.size() > 10);
    for (const QString& text : texts)
        QVERIFY2(
            !text.contains(QLatin1String("...")) && !text.contains(QChar(0x2026)),
            qPrintable(texts.join(QLatin1Char('|')) + QString::number(view->chart()->plotArea().height())));
    QFETCH(QString, leftTitle);
    QFETCH(QString, rightTitle);
    QVERIFY2(texts.contains(leftTitle) && texts.contains(rightTitle),
             qPrintable(texts.join(QLatin1Char('|'))));
}

// A plan paid out in tranches: the chart starts with the year of construction months before the
// first payment, its bar the construction and commitment interest, its debt what is paid out;
// the next year's bar holds the January of construction too, and the fixed period's mark moves
// one year on with the axis.
void TestPlanChart::constructionYearsFirst() {
    PlanInput in = Plan("300000", "3.5").Repayment("2").First(2028, 2).Fixed(15);
    in.dated.contractDate = D(15, 1, 2027);
    in.dated.commitment = plantest::Pct("0.25");
    in.dated.commitmentFreeMonths = 6;
    in.dated.payouts = {{D(1, 3, 2027), PayoutKind::Amount, plantest::Euro("90000"), {}},
                        {D(15, 6, 2027), PayoutKind::Amount, plantest::Euro("84000"), {}},
                        {D(10, 9, 2027), PayoutKind::Amount, plantest::Euro("60000"), {}},
                        {D(20, 12, 2027), PayoutKind::Amount, plantest::Euro("66000"), {}}};
    const PlanResult plan = ComputePlan(in);
    QVERIFY(plan.construction);
    const auto view = Shown(in);
    QChart* chart = view->chart();
    const QList<QBarSet*> sets = Bars(chart)->barSets();
    const QList<QList<qreal>>& values = Values(chart);
    QCOMPARE(values[0].size(), static_cast<qsizetype>(plan.years.size()) + 1);
    // 03-12/2027: interest 4 943,75 and commitment 1 127,50.
    QCOMPARE(values[0][0], 6071.25);
    QCOMPARE(values[1][0], 0.0);
    QCOMPARE(values[0][1], (plan.years[0].interest + 87500) / 100.0);
    QCOMPARE(values[1][1], plan.years[0].repayment / 100.0);
    QLineSeries* balance = Line(chart, 1);
    QCOMPARE(balance->at(0), QPointF(0, 300000));
    QCOMPARE(balance->at(1), QPointF(1, plan.years[0].balance / 100.0));
    // Fixed until 01/2043: the 17th bar.
    QCOMPARE(Line(chart, 2)->at(0).x(), 16 - 0.5 + 1 / 12.0);

    emit sets[0]->hovered(true, 0);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("2027 (Bauphase)\nZinsen: 6.071,25 €\n"
                                              "davon Bereitstellungszinsen: 1.127,50 €\nTilgung: 0,00 €\n"
                                              "Restschuld am Jahresende: 300.000,00 €"));
    QVERIFY(plan::YearToolTip(plan, 1, kGerman).startsWith(QStringLiteral("2028 (mit Bauphase)\nZinsen: ")));
    emit sets[0]->hovered(false, 0);
}

void TestPlanChart::barsAsTheChartDraws_data() {
    QTest::addColumn<PlanInput>("in");
    QTest::addColumn<QSize>("size");
    const Plan base = Plan("300000", "3.5").Repayment("1.89").First(2027, 1);
    QTest::newRow("30 years") << base.in << QSize(760, 420);
    QTest::newRow("40 years, special repayments, fixed period, 1024 x 768 screen")
        << Plan("300000", "3.5")
               .Repayment("1")
               .First(2027, 1)
               .Fixed(10)
               .FollowInterest("4.5")
               .Special("2500", 12, 18, 20)
               .in
        << QSize(520, 205);
}

// The bars drawn in one item, pixel for pixel as the chart's own bar series draws the same values.
void TestPlanChart::barsAsTheChartDraws() {
    QFETCH(PlanInput, in);
    QFETCH(QSize, size);
    const auto view = Shown(in, size);
    const QImage ours = Picture(*view);
    plan::PlanBars* bars = plan::BarsOf(view->chart());
    QVERIFY(bars);
    const QList<QBarSet*> sets = Bars(view->chart())->barSets();
    QCOMPARE(sets.size(), bars->Values().size());
    bars->hide();
    for (qsizetype k = 0; k < sets.size(); ++k)
        sets[k]->append(bars->Values()[k]);
    QCOMPARE(ours, Picture(*view));
}

// The pointer on a bar shows its year, off the bars the tip goes.
void TestPlanChart::barUnderThePointer() {
    const PlanInput in = Plan("300000", "3.5").Repayment("1.89").First(2027, 1).in;
    const auto view = Shown(in);
    Picture(*view);
    QChart* chart = view->chart();
    const auto at = [&](qreal year, qreal euros) {
        return view->mapFromScene(chart->mapToScene(chart->mapToPosition(QPointF(year, euros), Bars(chart))));
    };
    const QList<QList<qreal>>& values = Values(chart);
    QTest::mouseMove(view->viewport(), at(2, values[0][2] + values[1][2] / 2));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), plan::YearToolTip(ComputePlan(in), 2, kGerman));
    // Between two bars.
    QTest::mouseMove(view->viewport(), at(2.5, values[0][2] / 2));
    QTRY_VERIFY(!QToolTip::isVisible());
}

// The background the view fills for the chart, the bars and the axes follow a new size.
void TestPlanChart::resizedAsMadeAtThatSize() {
    const PlanInput in =
        Plan("300000", "3.5").Repayment("1").First(2027, 1).Fixed(10).Special("2500", 12, 18, 20).in;
    const auto view = Shown(in);
    Picture(*view);
    view->resize(520, 205);
    QCOMPARE(Picture(*view), Picture(*Shown(in, {520, 205})));
}

QTEST_MAIN(TestPlanChart)
#include "tst_planchart.moc"

// The plan's tables as labelled cells: the formatter with any separators, and the key figures
// every rendering shares.
#include "core/plancsv.h"
#include "core/plantables.h"
#include "plantest.h"

#include <QTest>

#include <limits>

using namespace valtrin;
using plantest::Plan;

// Checks how table values become text and how a computed plan becomes rows. Qt Test runs a slot
// ending in _data first, then calls the slot of the same name once for each row it added, so the
// formatter and CSV cases are plain tables of input and expected text. The other slots build a
// PlanInput, pass it through ComputePlan and inspect the rows, columns and CSV made from the
// result. The slots share no state, so each can run alone.
class TestPlanTables : public QObject {
    Q_OBJECT
private slots:
    void formatCell_data();
    void formatCell();
    void keyFigures();
    void rowsMatchTheColumns();
    void csvFields_data();
    void csvFields();
};

void TestPlanTables::csvFields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "Rate Hausbank"
                           << "Rate Hausbank";
    QTest::newRow("separator") << "Bank; A"
                               << "\"Bank; A\"";
    QTest::newRow("quotes doubled") << "Bank \"A\""
                                    << "\"Bank \"\"A\"\"\"";
    QTest::newRow("line end") << "a\r\nb"
                              << "\"a\r\nb\"";
    // Empty text stays an empty field, without a pair of quotes.
    QTest::newRow("empty") << ""
                           << "";
}

// One quoting for every CSV field: heads and text cells alike.
void TestPlanTables::csvFields() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(QString::fromStdString(CsvField(text.toStdString())), field);
    // The same text serves as a head and as a text cell, so both must come out quoted alike.
    // Fields are split by semicolons because the comma passed last is the decimal point: the
    // amount 5 is written 0,05. Each line, the last included, ends in CR LF.
    const std::string table = TableCsv(
        {"a", text.toStdString()}, 1,
        [&](std::size_t) {
            return std::vector<Cell>{{CellUnit::Text, 0, text.toStdString()}, {CellUnit::Amount, 5, {}}};
        },
        ',');
    QCOMPARE(QString::fromStdString(table), "a;" + field + "\r\n" + field + ";0,05\r\n");
}

void TestPlanTables::formatCell_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("text");
    // The units travel through the int column and are cast back in formatCell, so the enum needs
    // no registration as a Qt metatype.
    const int amount = int(CellUnit::Amount), euro = int(CellUnit::Euro), pct = int(CellUnit::Percent);
    // Amounts are whole cents: 15401895 splits into 154018 and 95, and the whole part is then
    // grouped from the right.
    QTest::newRow("German amount") << qint64(15401895) << amount << ","
                                   << "."
                                   << "154.018,95";
    QTest::newRow("no grouping below 1000") << qint64(99999) << amount << ","
                                            << "."
                                            << "999,99";
    QTest::newRow("negative, grouped") << qint64(-123456789) << euro << ","
                                       << "."
                                       << "-1.234.567,89 €";
    // The sign has to be kept apart from the whole part: -5 / 100 is 0 in integers, which would
    // lose the minus.
    QTest::newRow("small negative") << qint64(-5) << amount << ","
                                    << "."
                                    << "-0,05";
    // Separators of several bytes, and one that is the other's usual character: no byte swapping.
    QTest::newRow("no-break space") << qint64(100000000) << amount << ","
                                    << "\u00A0"
                                    << "1\u00A0000\u00A0000,00";
    QTest::newRow("swapped") << qint64(100000000) << amount << "."
                             << ","
                             << "1,000,000.00";
    QTest::newRow("multibyte point") << qint64(12345) << amount << "\u066B"
                                     << "\u066C"
                                     << "123\u066B45";
    QTest::newRow("CSV: no thousands") << qint64(100000000) << amount << ","
                                       << ""
                                       << "1000000,00";
    // A percent value carries six decimals, so 2750000 is 2.750000 and its trailing zeros go.
    QTest::newRow("rate trimmed") << qint64(2750000) << pct << ","
                                  << "."
                                  << "2,75 %";
    // With no decimals left the point goes too, giving 2 % and not 2, %.
    QTest::newRow("whole rate") << qint64(2000000) << pct << ","
                                << "."
                                << "2 %";
    QTest::newRow("rate, multibyte point") << qint64(1500000) << pct << "\u066B"
                                           << "."
                                           << "1\u066B5 %";
    // This unit counts hundredths of a percent and keeps both decimals, so the zero in 2,90 stays,
    // unlike in the percent rows above.
    QTest::newRow("effective rate") << qint64(290) << int(CellUnit::Rate2) << ","
                                    << "."
                                    << "2,90 %";
    // Grouped takes whole units, not cents: 250000 stays 250.000 with no decimals.
    QTest::newRow("grouped euros") << qint64(250000) << int(CellUnit::Grouped) << ","
                                   << "."
                                   << "250.000";
    // Whole is never grouped, otherwise a year would read 2.027.
    QTest::newRow("year") << qint64(2027) << int(CellUnit::Whole) << ","
                          << "."
                          << "2027";
    // The digits are laid out by hand: zero, a full first group, the smallest int64, a rate's
    // decimals padded with zeros and an integer's zeros left standing.
    QTest::newRow("zero") << qint64(0) << amount << ","
                          << "."
                          << "0,00";
    QTest::newRow("full first group") << qint64(100000000) << euro << ","
                                      << "."
                                      << "1.000.000,00 €";
    // The magnitude of this value does not fit in a qint64, so negating it as a signed number
    // would overflow.
    QTest::newRow("smallest int64") << std::numeric_limits<qint64>::min() << amount << ","
                                    << "."
                                    << "-92.233.720.368.547.758,08";
    QTest::newRow("smallest rate") << qint64(1) << pct << ","
                                   << "."
                                   << "0,000001 %";
    QTest::newRow("ten percent") << qint64(10000000) << pct << ","
                                 << "."
                                 << "10 %";
    QTest::newRow("negative whole") << qint64(-2027) << int(CellUnit::Whole) << ","
                                    << "."
                                    << "-2027";
}

void TestPlanTables::formatCell() {
    QFETCH(qint64, value);
    QFETCH(int, unit);
    QFETCH(QString, decimal);
    QFETCH(QString, thousands);
    QFETCH(QString, text);
    // The order matters: decimal point first, thousands separator second.
    const Separators seps{decimal.toStdString(), thousands.toStdString()};
    QCOMPARE(QString::fromStdString(FormatCell(value, CellUnit(unit), seps)), text);
}

// One wording for the window, the PDF and the summary; the interest-only payment and the last
// payment are key figures.
void TestPlanTables::keyFigures() {
    const PlanInput in = Plan("180000", "4.1").Repayment("1.5").Fixed(20).InterestOnly(24).in;
    const PlanResult plan = ComputePlan(in);
    QStringList key, summary;
    // A row can carry both flags, one or neither, so the two lists may overlap: the last payment
    // is expected in both, the interest-only payment among the key figures alone.
    for (const FigureRow& row : KeyFigureRows(in, plan)) {
        const QString line = QString::fromStdString(row.label + ": " + FormatCells(row.cells, Separators{}));
        if (row.key)
            key << line;
        if (row.summary)
            summary << line;
    }
    // 4.1 % of 180000 is 7380 a year, or 615.00 a month while nothing is repaid.
    QVERIFY2(key.contains("Rate in der tilgungsfreien Zeit: 615,00 €"), qPrintable(key.join('\n')));
    QVERIFY(key.contains("Letzte Rate: 176,68 €"));
    QVERIFY(summary.contains("Letzte Rate: 176,68 €"));
    QVERIFY(!summary.join('\n').contains("tilgungsfreien Zeit"));
    QVERIFY(summary.contains("Tilgungsfrei: 2 Jahre (nur Zinsen)"));
    // The first arg call fills both places marked %1 with the number of months, the second fills
    // %2. This plan has no start date, so its end is named by month number.
    QVERIFY(key.contains(QStringLiteral("Laufzeit: %1 Raten (%2), bis Monat %1")
                             .arg(plan.months)
                             .arg(QString::fromStdString(DurationText(plan.months)))));

    // Dated, with a special repayment: months as 03/2027, the saving in its one wording.
    const PlanInput dated = Plan("100000", "5").Repayment("1").First(2027, 3).Special("10000", 12).in;
    const PlanResult p2 = ComputePlan(dated);
    QStringList lines;
    for (const FigureRow& row : KeyFigureRows(dated, p2))
        lines << QString::fromStdString(row.label + ": " + FormatCells(row.cells, Separators{}));
    const QString all = lines.join('\n');
    QVERIFY2(all.contains("Erste Rate: 03/2027"), qPrintable(all));
    // The saving is read through a pointer-like member, which relies on this plan having a special
    // repayment. The expected amount is formatted from the result itself, so the wording is tested
    // here and not the sum.
    QVERIFY(
        all.contains(QStringLiteral("Ersparnis durch Sondertilgungen: %1 € Zinsen, %2 Monate kürzer")
                         .arg(QString::fromStdString(FormatCell(p2.saving->interest, CellUnit::Amount, {})))
                         .arg(p2.saving->months)));
    // No month may appear in the form 03 - 2027.
    QVERIFY(!all.contains(" - 20"));

    // Paid off within its fixed period: nothing owed at the period's end, all its interest paid
    // in it; key figures of the window, not lines of the summary.
    const PlanInput shortPlan = Plan("10000", "3").Repayment("20").Fixed(10).in;
    const PlanResult p3 = ComputePlan(shortPlan);
    // Ten years are 120 months; ending sooner leaves fixedEnd unset, the case the rows below must
    // cope with.
    QVERIFY(p3.months < 120 && !p3.fixedEnd);
    // Counts the matching rows, as the checks inside the loop would pass unnoticed if neither row
    // were there.
    int seen = 0;
    for (const FigureRow& row : KeyFigureRows(shortPlan, p3)) {
        if (row.figure == Figure::FixedEndBalance || row.figure == Figure::FixedEndInterest) {
            ++seen;
            QVERIFY(row.key && !row.summary);
            QCOMPARE(row.cells.at(0).value, row.figure == Figure::FixedEndBalance ? 0 : p3.interestTotal);
        }
    }
    QCOMPARE(seen, 2);
}

// Every row has a cell per column; the sum row closes the year table and the CSV leaves it out.
// A grant has a column of its own, only in a plan that has one.
void TestPlanTables::rowsMatchTheColumns() {
    // Interest of 6.00 and 4.03 leaves 410.03 after two payments, and the special repayment brings
    // that to about 310. The third payment, in January 2028, is therefore the last.
    Plan input = Plan("1200", "6").Payment("400").First(2027, 11).Special("100.5", 2);
    // The plain plan has to come first, because the grant is set on the shared input and not taken
    // back.
    for (bool granted : {false, true}) {
        if (granted)
            input.in.grantPercent = plantest::Pct("10");
        const PlanResult plan = ComputePlan(input.in);
        const auto years = YearRows(plan);
        // One row more than the plan has years: the sum.
        QCOMPARE(years.size(), plan.years.size() + 1);
        for (const auto& row : years)
            QCOMPARE(row.size(), YearColumns(plan).size());
        QCOMPARE(QString::fromStdString(years.back()[0].text), "Summe");
        QCOMPARE(years.back()[1].value, plan.interestTotal);
        for (const auto& row : MonthRows(plan))
            QCOMPARE(row.size(), MonthColumns(plan).size());
        QCOMPARE(QString::fromStdString(MonthRows(plan).back()[0].text), "01/2028");
        const QString yearCsv = QString::fromStdString(YearTableCsv(plan));
        QVERIFY(!yearCsv.contains("Summe"));
        // Comparing with granted tests both directions: the head with the grant column must appear
        // with a grant and must not without one.
        QCOMPARE(
            yearCsv.startsWith("Jahr;Zinsen;Tilgung;Sondertilgung;Tilgungszuschuss;Raten;Restschuld\r\n"),
            granted);
        // The grant is 10 % of 1200. The semicolons on both sides make it match a whole cell, not
        // the tail of a longer amount such as 1120,00.
        QCOMPARE(QString::fromStdString(MonthTableCsv(plan)).contains(";120,00;"), granted);
    }
}

// Runs under a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlanTables)
#include "tst_plantables.moc"

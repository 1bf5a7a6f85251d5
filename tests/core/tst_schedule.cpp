// The schedule's row labels where the 32-bit year counter wraps, as a start left unchecked by the
// dialog's close box can make it, and its amount cells written from whole cents; the rest of the
// schedule is tested through its window.
#include "core/schedule.h"

#include <QTest>

using namespace valtrin;

class TestSchedule : public QObject {
    Q_OBJECT
private slots:
    void yearWraps_data();
    void yearWraps();
    void centsTextIsFormatAmount_data();
    void centsTextIsFormatAmount();
};

void TestSchedule::yearWraps_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("labels"); // rows 1 and 2

    QTest::newRow("December of the last year")
        << "12"
        << "2147483647" << QStringList{"12 - 2147483647", "01 - -2147483648"};
    QTest::newRow("month above 12 in the last year")
        << "13"
        << "$7FFFFFFF" << QStringList{"01 - -2147483648", "02 - -2147483648"};
}

void TestSchedule::yearWraps() {
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QStringList, labels);
    ScheduleInputs in;
    in.amount = "1200";
    in.interest = "0";
    in.repayment = "100";
    in.startGiven = true;
    in.startMonth = month.toStdString();
    in.startYear = year.toStdString();
    const ScheduleTable t = BuildSchedule(in);
    QCOMPARE(t.MonthCount(), 12);
    QCOMPARE(QString::fromStdString(t.Cell(1, 0)), labels[0]);
    QCOMPARE(QString::fromStdString(t.Cell(2, 0)), labels[1]);
}

void TestSchedule::centsTextIsFormatAmount_data() {
    QTest::addColumn<qint64>("cents");
    const qint64 rows[] = {0,
                           1,
                           -1,
                           99,
                           -100,
                           12345,
                           100000,
                           -123456789,
                           9'999'999'999'999'999,   // the last one written digit for digit
                           10'000'000'000'000'000,  // the first one through FormatAmount
                           -10'000'000'000'000'001, //
                           123'456'789'012'345'678, // 18 digits: a cent the expansion cannot keep
                           INT64_MAX,
                           INT64_MIN};
    for (qint64 c : rows)
        QTest::newRow(qPrintable(QString::number(c))) << c;
}

void TestSchedule::centsTextIsFormatAmount() {
    QFETCH(qint64, cents);
    // German, plain, and separators of several bytes (no-break spaces).
    const Separators sets[] = {{",", "."}, {".", ","}, {"\u066B", "\u00A0"}};
    for (const Separators& seps : sets) {
        for (bool grouped : {false, true}) {
            std::string cell = "x";
            AppendCentsText(cell, cents, grouped, seps);
            QCOMPARE(QString::fromStdString(cell),
                     QString::fromStdString("x" +
                                            FormatAmount(static_cast<Extended>(cents) / 100, grouped, seps)));
        }
    }
}

QTEST_APPLESS_MAIN(TestSchedule)
#include "tst_schedule.moc"

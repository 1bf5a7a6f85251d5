// The schedule's row labels where the 32-bit year counter wraps, as a start left unchecked by the
// dialog's close box can make it; the rest of the schedule is tested through its window.
#include "core/schedule.h"

#include <QTest>

using namespace valtrin;

class TestSchedule : public QObject {
    Q_OBJECT
private slots:
    void yearWraps_data();
    void yearWraps();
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

QTEST_APPLESS_MAIN(TestSchedule)
#include "tst_schedule.moc"

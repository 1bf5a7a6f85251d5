// Every month loop ends, whatever it is fed: the four modes of the calculation and the schedule's
// fill, with the worst inputs inside and outside the bounds the calculation checks. Each must end with
// a result, with "never" (its budget or its own bound stopped it) or with an error of ours; a loop
// that hangs fails the test by its time-out.
#include "core/loan.h"
#include "core/numtext.h"
#include "core/schedule.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

using namespace valtrin;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

QString Describe(const std::optional<LoanRun>& run) {
    if (!run)
        return QStringLiteral("never");
    return QStringLiteral("%1 months%2").arg(run->monthCount).arg(Repaid(run->balance) ? " paid" : "");
}

// The outcome of one loop as a text; "paid" stands for a payoff after any number of months.
template <class F> QString Outcome(F&& loop) {
    try {
        return loop();
    } catch (const FloatError& e) {
        return QStringLiteral("error: ") + e.what();
    } catch (const Error& e) {
        return QStringLiteral("refused: ") + e.what();
    }
}

// Expected outcomes may leave the month count open ("paid"), or allow both ends of a search that a
// budget may cut short ("paid or never").
void CompareOutcome(const QString& got, const QString& expected) {
    if (expected == "paid" && got.endsWith(" months paid"))
        return;
    if (expected == "paid or never" && (got == "never" || got.endsWith(" months paid")))
        return;
    QCOMPARE(got, expected);
}

} // namespace

class TestBounds : public QObject {
    Q_OBJECT
private slots:
    void payoff_data();
    void payoff();
    void search_data();
    void search();
    void termQuery_data();
    void termQuery();
    void schedule_data();
    void schedule();
};

// Modes 0 and 2: the payment is given, so any pair of payment and interest can meet here.
void TestBounds::payoff_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("payment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("largest principal, paid as fast") << DBL_MAX << 5.0 << DBL_MAX << "2 months paid";
    QTest::newRow("largest principal at 1E300 %")
        << DBL_MAX << 1e300 << 1.0 << "error: Floating point overflow";
    QTest::newRow("tiny principal") << 1e-300 << 5.0 << 0.01 << "1 months paid";
    QTest::newRow("one cent a month on 1E16") << 1e16 << 0.0 << 0.01 << "never";
    QTest::newRow("zero payment") << 100.0 << 0.0 << 0.0 << "never";
    QTest::newRow("negative payment") << 100.0 << 0.0 << -5.0 << "never";
    QTest::newRow("payment equal to the interest") << 1200.0 << 12.0 << 12.0 << "never";
    QTest::newRow("interest 1E300") << 100.0 << 1e300 << 1.0 << "never";
    QTest::newRow("interest -1E300") << 100.0 << -1e300 << 0.01 << "1 months paid";
    QTest::newRow("NaN payment") << 100.0 << 5.0 << kNaN << "error: Invalid floating point operation";
    QTest::newRow("infinite payment") << 100.0 << 5.0 << kInf << "error: Floating point overflow";
}

void TestBounds::payoff() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, payment);
    QFETCH(QString, expected);
    for (TermUnit unit : {TermUnit::Years, TermUnit::Months}) {
        MonthBudget budget;
        CompareOutcome(
            Outcome([&] { return Describe(RunToPayoff(principal, interest, payment, unit, budget)); }),
            expected);
    }
}

// Mode 1: the search picks its own payments, which start at zero after a back-off.
void TestBounds::search_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("term");
    QTest::addColumn<bool>("months");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one month") << 100000.0 << 5.0 << 0.1 << false << "1 months paid";
    // The interest alone is 8.3E15 a month, so a payment step of a hundredth of a cent is lost in it.
    QTest::newRow("one month at 1E17 %") << 100.0 << 1e17 << 0.1 << false << "1 months paid";
    QTest::newRow("half a month") << 100000.0 << 5.0 << 0.5 << true << "never";
    QTest::newRow("negative term") << 100000.0 << 5.0 << -1.0 << false << "never";
    QTest::newRow("term of 1E300 years") << 100.0 << 5.0 << 1e300 << false << "paid";
    QTest::newRow("1E300 months, no interest") << 100.0 << 0.0 << 1e300 << true << "paid";
    // Rates of a hundredth of a percent pay 0.08 a month here: twelve million months.
    QTest::newRow("longest search within the bounds") << 1e6 << 0.0 << 1e9 << false << "paid or never";
    QTest::newRow("interest 1E300") << 100.0 << 1e300 << 25.0 << false
                                    << "error: Invalid floating point operation";
    QTest::newRow("largest principal")
        << DBL_MAX << 0.0 << 25.0 << false << "error: Invalid floating point operation";
}

void TestBounds::search() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, term);
    QFETCH(bool, months);
    QFETCH(QString, expected);
    MonthBudget budget;
    int passes = 0;
    const QString got = Outcome([&] {
        return Describe(SearchRepayment(
            principal, interest, term, months ? TermUnit::Months : TermUnit::Years,
            [&](Extended) { ++passes; }, budget));
    });
    CompareOutcome(got, expected);
    if (got.endsWith(" paid"))
        QCOMPARE(passes, 5);
}

// Mode 3: no check that the loan ever gets smaller, and a term with no bound at all.
void TestBounds::termQuery_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("repayment");
    QTest::addColumn<double>("term");
    QTest::addColumn<bool>("months");
    QTest::addColumn<QString>("expected");
    QTest::newRow("term -1") << 100000.0 << 5.0 << 1.0 << -1.0 << false << "1 months";
    QTest::newRow("term 1E300 months") << 100000.0 << 5.0 << 1.0 << 1e300 << true << "431 months paid";
    QTest::newRow("no repayment, 1E9 years") << 1200.0 << 12.0 << 0.0 << 1e9 << false << "never";
    QTest::newRow("negative repayment grows to overflow")
        << 100000.0 << 5.0 << -1.0 << 1e9 << false << "error: Floating point overflow";
    QTest::newRow("negative repayment, no interest") << 100000.0 << 0.0 << -1.0 << 1e9 << false << "never";
    // A debt of one cent, whose payment rounds to nothing; the interest alone doubles it until it
    // overflows. (A debt below half a cent is repaid after the first month.)
    QTest::newRow("one cent") << 0.01 << 5.0 << 1.0 << 1e9 << false << "error: Floating point overflow";
    QTest::newRow("one cent, no interest") << 0.01 << 0.0 << 1.0 << 1e9 << true << "never";
    QTest::newRow("below half a cent") << 1e-300 << 5.0 << 1.0 << 1e9 << false << "1 months paid";
    QTest::newRow("interest 1E300") << 100.0 << 1e300 << 1.0 << 10.0 << false
                                    << "error: Invalid floating point operation";
    QTest::newRow("largest principal")
        << DBL_MAX << 5.0 << 1.0 << 10.0 << false << "error: Invalid floating point operation";
}

void TestBounds::termQuery() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, repayment);
    QFETCH(double, term);
    QFETCH(bool, months);
    QFETCH(QString, expected);
    MonthBudget budget;
    CompareOutcome(Outcome([&] {
                       return Describe(RunToTerm(principal, interest, repayment, term,
                                                 months ? TermUnit::Months : TermUnit::Years, budget));
                   }),
                   expected);
}

// The schedule reads the fields again, unchecked: they may have been edited since the calculation.
void TestBounds::schedule_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("repayment");
    QTest::addColumn<QString>("expected");
    const QString notRepaid = "refused: Die Tilgung reicht nicht aus, um das Darlehen zurückzuzahlen";
    const QString tooLong = "refused: Der Tilgungsverlauf hätte mehr als 100.000 Monate";
    QTest::newRow("no repayment") << "1200"
                                  << "12"
                                  << "0" << notRepaid;
    QTest::newRow("negative repayment") << "100000"
                                        << "5"
                                        << "-1" << notRepaid;
    QTest::newRow("one cent a month on 1E16") << "1E16"
                                              << "0"
                                              << "1,2E-15" << tooLong;
    // 25 cents a month on 25000 and on 25000.25, both exact in binary.
    QTest::newRow("longest schedule") << "25000"
                                      << "0"
                                      << "0,012"
                                      << "100000 months";
    QTest::newRow("one month longer") << "25000,25"
                                      << "0"
                                      << "0,012" << tooLong;
    QTest::newRow("interest 1E300") << "100"
                                    << "1E300"
                                    << "1"
                                    << "error: Invalid floating point operation";
    QTest::newRow("largest amount") << "1,7976931348623157E308"
                                    << "5"
                                    << "1"
                                    << "error: Invalid floating point operation";
    QTest::newRow("amount beyond the double range") << "1E400"
                                                    << "5"
                                                    << "1"
                                                    << "error: Floating point overflow";
}

void TestBounds::schedule() {
    QFETCH(QString, amount);
    QFETCH(QString, interest);
    QFETCH(QString, repayment);
    QFETCH(QString, expected);
    ScheduleInputs in;
    in.amount = amount.toStdString();
    in.interest = interest.toStdString();
    in.repayment = repayment.toStdString();
    const QString got =
        Outcome([&] { return QStringLiteral("%1 months").arg(BuildSchedule(in).MonthCount()); });
    QCOMPARE(got, expected);
}

QTEST_APPLESS_MAIN(TestBounds)
#include "tst_bounds.moc"

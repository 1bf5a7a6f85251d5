// Loan arithmetic: the figures users check against their bank's statements.
#include "core/loan.h"
#include "core/numtext.h"

#include <QTest>

#include <vector>

using namespace valtrin;

namespace {
const Separators kGerman{",", "."};
// Writes amounts without thousands separators and without a zero before the comma, which is why
// the tables hold texts such as ",43" and ",00".
QString Amt(Extended v) {
    return QString::fromStdString(FormatAmount(v, false, kGerman));
}
// Writes rates with up to 15 significant digits and no trailing zeros, so a rate of 2.10 appears
// as "2,1".
QString Num(Extended v) {
    return QString::fromStdString(NumberText(v, ","));
}
} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row. Rows share no state: each run gets a MonthBudget of its own.
class TestLoan : public QObject {
    Q_OBJECT
private slots:
    void payment_data();
    void payment();
    void payoff_data();
    void payoff();
    void payoffNeverEnding_data();
    void payoffNeverEnding();
    void termText_data();
    void termText();
    void search_data();
    void search();
    void searchEnds_data();
    void searchEnds();
    void termQuery_data();
    void termQuery();
    void paymentMode_data();
    void paymentMode();
    void paymentTooLow();
};

// The payment is principal * (interest + repayment) / 1200, rounded to the cent: 100000 * 6 / 1200
// = 500.
void TestLoan::payment_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("repayment");
    QTest::addColumn<QString>("payment");
    QTest::newRow("100000 at 5+1") << 100000.0 << 5.0 << 1.0 << "500,00";
    // 5 + 0.1 in extended lies just above 42.5 cents; plain double arithmetic gives 0.42.
    QTest::newRow("extended sum rounds up") << 100.0 << 5.0 << 0.1 << ",43";
    // 0.125 and 0.375 are exact in binary, so these are true ties and go to the even cent, 12 and
    // 38. FormatAmount rounds a half away from zero and would write ",13" for 0.125, so this row
    // also shows that CalcPayment has rounded before the formatting.
    QTest::newRow("tie 12.5 cents to even") << 100.0 << 0.0 << 1.5 << ",12";
    QTest::newRow("tie 37.5 cents to even") << 100.0 << 0.0 << 4.5 << ",38";
    QTest::newRow("8333.33 cents") << 1000.0 << 0.0 << 100.0 << "83,33";
}

void TestLoan::payment() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, repayment);
    QFETCH(QString, payment);
    // The arguments come in another order than the columns: interest, repayment, principal. All
    // three are plain numbers, so a swap would still compile.
    QCOMPARE(Amt(CalcPayment(interest, repayment, principal)), payment);
}

void TestLoan::payoff_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("repayment");
    QTest::addColumn<bool>("months");
    QTest::addColumn<int>("monthCount");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("interestSum");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("balance");
    // The payment is 500. 431 payments make 215500, and the last one overshoots by 41.16, so the
    // total is 215500 - 41.16 = 215458.84 and the interest is that less the principal, 115458.84.
    // 431 months are 35 * 12 + 11.
    QTest::newRow("100000/5/1 years") << 100000.0 << 5.0 << 1.0 << false << 431 << "35 Jahre, 11 Monate"
                                      << "115458,84"
                                      << "215458,84"
                                      << "-41,16";
    // The same loan counted in months: the figures must not move, and only the wording of the term
    // changes.
    QTest::newRow("100000/5/1 months") << 100000.0 << 5.0 << 1.0 << true << 431 << "431 Monate"
                                       << "115458,84"
                                       << "215458,84"
                                       << "-41,16";
    // The payment depends on the rounding up to 0.43. The first month's interest is about 0.4167,
    // so 0.43 repays about 1.3 cents, while 0.42 would repay only a third of a cent and stretch
    // the term far beyond 836 months.
    QTest::newRow("100/5/0.1") << 100.0 << 5.0 << 0.1 << false << 836 << "69 Jahre, 8 Monate"
                               << "259,21"
                               << "359,21"
                               << "";
    // Twelve payments of 100 bring the balance to exactly 0. The run must stop there and not add a
    // thirteenth month.
    QTest::newRow("exact zero ends") << 1200.0 << 0.0 << 100.0 << false << 12 << "1 Jahr"
                                     << ",00"
                                     << "1200,00"
                                     << ",00";
    // The payment is 83.33, and twelve of them repay 999.96. The missing 4 cents need a thirteenth
    // month, which ends at 0.04 - 83.33 = -83.29.
    QTest::newRow("overshoot 83.29") << 1000.0 << 0.0 << 100.0 << false << 13 << "1 Jahr, 1 Monat"
                                     << ",00"
                                     << "1000,00"
                                     << "-83,29";
    // Payments of 0.12 need 100 / 0.12 = 833.3 months, so 834; rounding the tie up to 0.13 would
    // give 770. The empty texts mean that a figure is not checked, not that it is zero.
    QTest::newRow("tie 1.5") << 100.0 << 0.0 << 1.5 << false << 834 << "69 Jahre, 6 Monate"
                             << ""
                             << ""
                             << "";
    // Payments of 0.38 need 263.2 months, so 264, which is 22 full years.
    QTest::newRow("tie 4.5") << 100.0 << 0.0 << 4.5 << false << 264 << "22 Jahre"
                             << ""
                             << ""
                             << "";
    // One cent a month: 17 999 payments repay it; the binary remainder of about 1E-11 left then
    // is no debt.
    QTest::newRow("longest: one cent") << 179.99 << 0.0 << 0.1 << true << 17999 << "17999 Monate"
                                       << ",00"
                                       << "179,99"
                                       << ",00";
}

void TestLoan::payoff() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, repayment);
    QFETCH(bool, months);
    QFETCH(int, monthCount);
    QFETCH(QString, term);
    QFETCH(QString, interestSum);
    QFETCH(QString, total);
    QFETCH(QString, balance);
    MonthBudget budget;
    const auto run = RunToPayoff(principal, interest, CalcPayment(interest, repayment, principal),
                                 months ? TermUnit::Months : TermUnit::Years, budget);
    // Ends the test when there is no result, so the lines below may use run.
    QVERIFY(run);
    QCOMPARE(run->monthCount, monthCount);
    QCOMPARE(QString::fromStdString(TermText(run->monthCount, run->yearCount, ",")), term);
    if (!interestSum.isEmpty())
        QCOMPARE(Amt(InterestSum(*run, principal)), interestSum);
    if (!total.isEmpty())
        QCOMPARE(Amt(TotalSum(*run)), total);
    // The balance is rounded to the cent before it is formatted, whereas the two sums are passed
    // on as their functions return them.
    if (!balance.isEmpty())
        QCOMPARE(Amt(CentRound(run->balance)), balance);
}

void TestLoan::payoffNeverEnding_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("payment");
    // 100 * 12 / 1200 is exactly 1, so the debt stays the same month after month.
    QTest::newRow("payment equals interest") << 100.0 << 12.0 << 1.0;
    // The interest is 10 a month, so a payment of 5 lets the debt grow.
    QTest::newRow("payment below interest") << 1000.0 << 12.0 << 5.0;
    QTest::newRow("zero payment, no interest") << 100.0 << 0.0 << 0.0;
    // At 1E15 % the repayment part of 0.1 % is lost in the rounding of the interest.
    QTest::newRow("repayment lost in rounding") << 1000.0 << 1e15 << CalcPayment(1e15, 0.1, 1000);
}

void TestLoan::payoffNeverEnding() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, payment);
    MonthBudget budget;
    // A loan that cannot be paid off must come back as an empty result; it must neither loop on
    // nor return a partial run.
    QVERIFY(!RunToPayoff(principal, interest, payment, TermUnit::Years, budget));
}

// The month count is the whole term, not what remains beside the years: 431 months with 35 years
// leave 431 - 420 = 11. Zero years asks for months alone, a remainder of zero is dropped, and both
// words have their own singular.
void TestLoan::termText_data() {
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("years");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 month") << 1 << 0 << "1 Monat";
    QTest::newRow("11 months") << 11 << 0 << "11 Monate";
    QTest::newRow("431 months only") << 431 << 0 << "431 Monate";
    QTest::newRow("1 year") << 12 << 1 << "1 Jahr";
    QTest::newRow("2 years") << 24 << 2 << "2 Jahre";
    QTest::newRow("1 year 1 month") << 13 << 1 << "1 Jahr, 1 Monat";
    QTest::newRow("2 years 1 month") << 25 << 2 << "2 Jahre, 1 Monat";
    QTest::newRow("1 year 2 months") << 14 << 1 << "1 Jahr, 2 Monate";
    QTest::newRow("35 years 11 months") << 431 << 35 << "35 Jahre, 11 Monate";
}

void TestLoan::termText() {
    QFETCH(int, months);
    QFETCH(int, years);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(TermText(months, years, ",")), text);
}

void TestLoan::search_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("term");
    QTest::addColumn<bool>("months");
    QTest::addColumn<QStringList>("passes");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<int>("monthCount");
    QTest::addColumn<QString>("interestSum");
    QTest::addColumn<QString>("total");
    // The rate that each pass settles on, one decimal place finer than the pass before. The last
    // one gives the payment: 100000 * (5 + 2.0152) / 1200 = 584.60. The rates fall from pass to
    // pass because a finer step comes closer to the lowest rate that still meets the term.
    const QStringList passes{"3", "2,1", "2,02", "2,016", "2,0152"};
    QTest::newRow("25 years") << 100000.0 << 5.0 << 25.0 << false << passes << "584,60" << 300 << "75374,07"
                              << "175374,07";
    // 300 months are 25 years, so the passes and the sums must be the same as in the row above.
    QTest::newRow("300 months") << 100000.0 << 5.0 << 300.0 << true << passes << "584,60" << 300 << "75374,07"
                                << "175374,07";
    // Rate 1 already meets 40 years: the back-off clamps to 0 and the second pass starts at 0,1.
    QTest::newRow("first candidate fits")
        << 100000.0 << 5.0 << 40.0 << false << QStringList{"1", "0,8", "0,79", "0,787", "0,7864"} << "482,20"
        << 480 << "131450,81"
        << "231450,81";
}

void TestLoan::search() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, term);
    QFETCH(bool, months);
    QFETCH(QStringList, passes);
    QFETCH(QString, payment);
    QFETCH(int, monthCount);
    QFETCH(QString, interestSum);
    QFETCH(QString, total);
    QStringList shown;
    MonthBudget budget;
    const auto run = SearchRepayment(
        principal, interest, term, months ? TermUnit::Months : TermUnit::Years,
        [&](Extended rate) { shown << Num(rate); }, budget);
    QVERIFY(run);
    QCOMPARE(shown, passes);
    // The returned run belongs to the last rate shown, so its payment and sums must fit that rate.
    QCOMPARE(Amt(run->payment), payment);
    QCOMPARE(run->monthCount, monthCount);
    QCOMPARE(Amt(InterestSum(*run, principal)), interestSum);
    QCOMPARE(Amt(TotalSum(*run)), total);
}

void TestLoan::searchEnds_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("term");
    QTest::addColumn<bool>("months");
    QTest::addColumn<bool>("found");
    // Later passes start at 0: their first candidates pay 0 cents, which never pays off.
    QTest::newRow("500 years at 100") << 100.0 << 0.0 << 500.0 << false << true;
    // A payoff takes at least one monthly payment, so no rate can meet half a month, and the
    // search must give up with an empty result.
    QTest::newRow("half a month") << 100000.0 << 5.0 << 0.5 << true << false;
    // A one-month loan needs a rate of 1200 whatever the interest.
    QTest::newRow("one month at 1E15 %") << 100.0 << 1e15 << 0.1 << false << true;
}

void TestLoan::searchEnds() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, term);
    QFETCH(bool, months);
    QFETCH(bool, found);
    MonthBudget budget;
    const auto run = SearchRepayment(
        principal, interest, term, months ? TermUnit::Months : TermUnit::Years, [](Extended) {}, budget);
    // What matters here is that the search ends at all and whether it finds a rate, so the rates
    // passed to the callback are ignored.
    QCOMPARE(bool(run), found);
}

void TestLoan::termQuery_data() {
    QTest::addColumn<double>("term");
    QTest::addColumn<bool>("months");
    QTest::addColumn<int>("monthCount");
    QTest::addColumn<QString>("interestSum");
    QTest::addColumn<QString>("repaid");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("balance");
    // 120 payments of 500 make 60000. Of these 47059.81 are interest and 12940.19 repayment, which
    // leaves 100000 - 12940.19 = 87059.81.
    QTest::newRow("10 years") << 10.0 << false << 120 << "47059,81"
                              << "12940,19"
                              << "60000,00"
                              << "87059,81";
    QTest::newRow("120 months") << 120.0 << true << 120 << "47059,81"
                                << "12940,19"
                                << "60000,00"
                                << "87059,81";
    // The run stops at the payoff in month 431 instead of going on to month 600. Unlike the payoff
    // figures, the total here counts the last payment in full, 431 * 500 = 215500, so the repaid
    // sum exceeds the principal by the 41.16 that the balance shows as negative.
    QTest::newRow("paid off before 50 years") << 50.0 << false << 431 << "115458,84"
                                              << "100041,16"
                                              << "215500,00"
                                              << "-41,16";
    // A term of 0 still makes one payment: 416.67 interest, 83.33 repayment.
    QTest::newRow("term 0: one month") << 0.0 << false << 1 << "416,67"
                                       << "83,33"
                                       << "500,00"
                                       << "99916,67";
    QTest::newRow("2.5 years: 30 months") << 2.5 << false << 30 << ""
                                          << ""
                                          << ""
                                          << "";
    // 2.55 * 12 is 30.6, and the begun month counts in full. These last two rows check the month
    // count alone.
    QTest::newRow("2.55 years: 31 months") << 2.55 << false << 31 << ""
                                           << ""
                                           << ""
                                           << "";
}

void TestLoan::termQuery() {
    QFETCH(double, term);
    QFETCH(bool, months);
    QFETCH(int, monthCount);
    QFETCH(QString, interestSum);
    QFETCH(QString, repaid);
    QFETCH(QString, total);
    QFETCH(QString, balance);
    MonthBudget budget;
    // The loan is the same in all rows: 100000 at 5 % with 1 % repayment, so a payment of 500.
    const auto run = RunToTerm(100000, 5, 1, term, months ? TermUnit::Months : TermUnit::Years, budget);
    QVERIFY(run);
    QCOMPARE(run->monthCount, monthCount);
    // An empty interest sum stands for the whole row: none of the amounts below is checked then.
    if (interestSum.isEmpty())
        return;
    QCOMPARE(Amt(TermInterestSum(*run)), interestSum);
    QCOMPARE(Amt(CentRound(run->repaidSum)), repaid);
    QCOMPARE(Amt(TermTotalSum(*run)), total);
    QCOMPARE(Amt(CentRound(run->balance)), balance);
}

void TestLoan::paymentMode_data() {
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("payment");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("monthCount");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("interestSum");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("balance");
    // The rate is 1000 * 1200 / 1000 - 6 = 1194. A payment as large as the principal does not end
    // the loan in one month, because 5.00 of it goes to interest. The 5.00 left bear 2.5 cents
    // more, and the second payment overshoots by 994.98.
    QTest::newRow("payment equals principal") << 1000.0 << 6.0 << 1000.0 << "1194" << 2 << "2 Monate"
                                              << "5,02"
                                              << "1005,02"
                                              << "-994,98";
    // 89 payments repay it exactly; what the binary subtraction leaves is no debt.
    QTest::newRow("151194,09 at 0 %: 89 payments")
        << 151194.09 << 0.0 << 1698.81 << "13,4831460674157" << 89 << "7 Jahre, 5 Monate"
        << ",00"
        << "151194,09"
        << ",00";
}

void TestLoan::paymentMode() {
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, payment);
    QFETCH(QString, rate);
    QFETCH(int, monthCount);
    QFETCH(QString, term);
    QFETCH(QString, interestSum);
    QFETCH(QString, total);
    QFETCH(QString, balance);
    // The rate is worked back from the payment as payment * 1200 / principal - interest. In the
    // second row the payment is a 89th of the principal, so the rate is 1200 / 89.
    QCOMPARE(Num(RepaymentForPayment(principal, interest, payment)), rate);
    MonthBudget budget;
    // The run takes the given payment itself, not one recomputed from the rate, so no second
    // rounding can shift the term.
    const auto run = RunToPayoff(principal, interest, payment, TermUnit::Years, budget);
    QVERIFY(run);
    QCOMPARE(run->monthCount, monthCount);
    QCOMPARE(QString::fromStdString(TermText(run->monthCount, run->yearCount, ",")), term);
    QCOMPARE(Amt(InterestSum(*run, principal)), interestSum);
    QCOMPARE(Amt(TotalSum(*run)), total);
    QCOMPARE(Amt(CentRound(run->balance)), balance);
}

void TestLoan::paymentTooLow() {
    // 420 a month on 100000 at 5 % is a rate of 0.04.
    QVERIFY(RepaymentForPayment(100000, 5, 420) < 0.1);
}

// Runs the tests without an application object, as nothing here needs an event loop. The moc file
// must be included because the class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(TestLoan)
#include "tst_loan.moc"

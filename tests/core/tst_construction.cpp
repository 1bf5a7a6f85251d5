// Dated payouts: the construction months, commitment interest, the exit ten years after the full
// payout and the effective rate of the real flows; the regular plan stays what it was.
#include "core/compare.h"
#include "core/construction.h"
#include "core/constructiontables.h"
#include "core/financing.h"
#include "core/financingtables.h"
#include "core/plan.h"
#include "core/plancsv.h"
#include "plantest.h"

#include <QTest>

#include <random>

// Checks the dated-payout calculation against hand-worked references and against the undated plan,
// from single tranches up to tables and CSV text. Plans A, B and C are the common starting point:
// most tests copy one, change a field or two and compute it again. Small text helpers turn a
// result into one line, so a whole construction phase is compared with a single literal. The later
// tests carry the same figures through offer comparison, financings of several loans and their
// year and month tables. The declaration lets a calendar day serve as a QtTest data column.
Q_DECLARE_METATYPE(valtrin::CalendarDay)

using namespace valtrin;
using plantest::Amount;
using plantest::Euro;
using plantest::Pct;
using plantest::Plan;

namespace {

// Takes the day first, as German dates are written, and reorders it for the struct, which starts
// with the year.
CalendarDay D(int day, int month, int year) {
    return {year, month, day};
}

// A tranche given in euros; its share stays empty, as a plan must not mix the two kinds.
Payout By(CalendarDay d, const char* euro) {
    return {d, PayoutKind::Amount, Euro(euro), {}};
}

// A tranche given as a share of the principal; the amount stays 0 and TranchesOf works out the
// cents.
Payout Share(CalendarDay d, const char* pct) {
    return {d, PayoutKind::Percent, 0, Pct(pct)};
}

// Reference A: four tranches, commitment after six free months.
PlanInput PlanA() {
    // With the first payment in 02/2028, 01/2028 is the last construction month and bears a full
    // month's interest on all 300 000 €: 875,00 €.
    PlanInput in = Plan("300000", "3.5").Repayment("2").First(2028, 2).Fixed(15);
    // Six free months from 15.01.2027 end on 15.07.2027. July therefore bears 16 of 30 days on the
    // 126 000 € not yet paid out: 315,00 × 16/30 = 168,00 €.
    in.dated.contractDate = D(15, 1, 2027);
    in.dated.commitment = Pct("0.25");
    in.dated.commitmentFreeMonths = 6;
    // The four amounts must add up to the principal exactly, or the plan is refused; change one
    // and another has to follow.
    in.dated.payouts = {By(D(1, 3, 2027), "90000"), By(D(15, 6, 2027), "84000"), By(D(10, 9, 2027), "60000"),
                        By(D(20, 12, 2027), "66000")};
    return in;
}

// Reference B: a consumer guide's example.
PlanInput PlanB() {
    // No fixed-interest period here, unlike in A and C.
    PlanInput in = Plan("300000", "3.5").Repayment("2").First(2027, 7);
    in.dated.contractDate = D(1, 1, 2027);
    in.dated.commitment = Pct("0.25");
    in.dated.commitmentFreeMonths = 2;
    // The first payout falls on the contract date itself, the earliest day allowed. Commitment
    // starts on 01.03.2027 on the 220 000 € still open: 0,25 % of it is 550,00 €.
    in.dated.payouts = {By(D(1, 1, 2027), "80000"), By(D(1, 4, 2027), "70000"), By(D(1, 5, 2027), "70000"),
                        By(D(1, 6, 2027), "80000")};
    return in;
}

// Reference C: one payout.
PlanInput PlanC() {
    PlanInput in = Plan("200000", "3.2").Repayment("2").First(2027, 5).Fixed(15);
    // The short form for a loan paid out in one sum: a date without a payout list. It excludes the
    // list, and without a contract date there can be no commitment interest.
    in.dated.payoutDate = D(15, 3, 2027);
    return in;
}

// One "MM/YYYY interest+commitment" group for each construction month. The paid-out sums are left
// out, so tests that need them check them separately.
QString Rows(const Construction& c) {
    QStringList out;
    for (const ConstructionRow& r : c.rows)
        out << QString("%1/%2 %3+%4")
                   .arg(r.month, 2, 10, QChar('0'))
                   .arg(r.year)
                   .arg(Amount(r.interest), Amount(r.commitment));
    return out.join(' ');
}

// Gives the first day notice can be given, the day the loan then ends and the balance left, or
// "none" without such a right.
QString Exit(const Construction& c) {
    if (!c.exitRight)
        return "none";
    return QString("%1 %2 %3")
        .arg(QString::fromStdString(DateText(c.exitRight->noticeFrom)),
             QString::fromStdString(DateText(c.exitRight->ends)), Amount(c.exitRight->balance));
}

// A row's cells as the window shows them, one blank apart.
QString CellsText(const std::vector<Cell>& cells) {
    QStringList out;
    for (const Cell& c : cells)
        out << QString::fromStdString(FormatCell(c, {",", "."}));
    return out.join(' ');
}

// A missing rate becomes "none", which no expected text contains, so it fails the comparison
// instead of dereferencing an empty optional.
QString Rate2(std::optional<std::int64_t> r) {
    return r ? QString::fromStdString(ScaledText(*r, 2, '.')) : "none";
}

// Returns the error by value so that the caller can check text, field and index one by one. If the
// plan is accepted, the stand-by error's text "no error" matches no expected message and the row
// fails there. Other exception types pass through.
PlanError ErrorOf(const PlanInput& in) {
    try {
        ComputePlan(in);
    } catch (const PlanError& e) {
        return e;
    }
    return PlanError(PlanField::Principal, PlanReason::OutOfRange, "no error");
}

} // namespace

// QtTest runs the private slots in the order declared, and calls a slot ending in _data first to
// fill the table for the slot of the same name.
class TestConstruction : public QObject {
    Q_OBJECT

private slots:
    void references_data();
    void references();
    void figuresWithoutRowsAgree();
    void directiveTime_data();
    void directiveTime();
    void percentShares();
    void badInput_data();
    void badInput();
    void randomPlans();
    void lastDayPayoutMatchesLender();
    void grantCountsAsTheEffectiveRateCountsIt();
    void compareFreeMonths();
    void financingOfOneDatedPart();
    void financingSumsByMonth();
    void monthTableCellsFitColumns();
    void yearTableHoldsConstruction();
    void financingTablesHoldConstruction();
};

// A blank marks a figure the reference does not give: at the end of the totals for the sums with
// the regular plan, at the start of the rates for the lender's rate. The blank must stay, as the
// test looks for it.
void TestConstruction::references_data() {
    QTest::addColumn<PlanInput>("in");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("totals"); // interest, commitment, paid; with the regular plan
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QString>("rates"); // lender's, with construction

    // The day of payout bears interest, and a month counts 30 days. June 2027: 262,50 on the first
    // tranche plus 84 000 € for 16 days, 245,00 × 16/30 = 130,67, makes 393,17. September's
    // commitment: 165,00 on the last 66 000 € plus 150,00 × 9/30 = 45,00 on the tranche paid out
    // on the 10th, makes 210,00.
    QTest::newRow("A: four tranches, six free months")
        << PlanA()
        << "03/2027 262.50+0.00 04/2027 262.50+0.00 05/2027 262.50+0.00 06/2027 393.17+0.00 "
           "07/2027 507.50+168.00 08/2027 507.50+315.00 09/2027 630.00+210.00 10/2027 682.50+165.00 "
           "11/2027 682.50+165.00 12/2027 753.08+104.50 01/2028 875.00+0.00"
        << "5818.75 1127.50 6946.25 183411.83 484539.33"
        << "20.12.2037 20.06.2038 225434.57"
        << "3.56 3.60";
    // The exit counts from the last payout, not from the contract: 01.06.2027 plus ten years, then
    // six months' notice to 01.12.2037.
    QTest::newRow("B: consumer guide")
        << PlanB()
        << "01/2027 233.33+0.00 02/2027 233.33+0.00 03/2027 233.33+550.00 04/2027 437.50+375.00 "
           "05/2027 641.67+200.00 06/2027 875.00+0.00"
        << "2654.16 1125.00 3779.16 "
        << "01.06.2037 01.12.2037 224717.09"
        << " 3.59";
    // March has 16 of 30 days from the 15th on: 533,33 × 16/30 = 284,44.
    QTest::newRow("C: one payout") << PlanC() << "03/2027 284.44+0.00 04/2027 533.33+0.00"
                                   << "817.77 0.00 817.77 "
                                   << "15.03.2037 15.09.2037 151089.07"
                                   << "3.25 3.25";
}

// Checks the construction phase against the reference texts, then computes the same plan without
// its dates to show that they leave the regular figures alone.
void TestConstruction::references() {
    QFETCH(PlanInput, in);
    QFETCH(QString, rows);
    QFETCH(QString, totals);
    QFETCH(QString, exit);
    QFETCH(QString, rates);
    const PlanResult plan = ComputePlan(in);
    // Stops the test before the dereference below if the plan came back without a construction
    // phase.
    QVERIFY(plan.construction);
    const Construction& c = *plan.construction;
    QCOMPARE(Rows(c), rows);
    // Ends in a blank on purpose: it then equals the expected text where the regular totals are
    // missing, and takes them on directly where they are given.
    QString sums = QString("%1 %2 %3 ").arg(Amount(c.interest), Amount(c.commitment), Amount(c.paid));
    // The regular plan's totals are given for A only; B and C check the parts.
    if (!totals.endsWith(' '))
        sums += Amount(c.interestTotal) + " " + Amount(c.paidTotal);
    QCOMPARE(sums, totals);
    QCOMPARE(Exit(c), exit);
    // The same device at the front: without a lender's rate in the reference the text starts with
    // the blank, and that rate is not compared.
    QString r =
        (rates.startsWith(' ') ? QString() : Rate2(plan.effectiveRate)) + " " + Rate2(c.effectiveRate);
    QCOMPARE(r, rates);
    // Everything paid out by the end of the last construction month.
    QCOMPARE(c.rows.back().paidOut, in.principal);

    // The regular plan is the undated one, byte for byte in every figure.
    PlanInput undated = in;
    // Clears payouts, contract date and commitment together; a commitment left behind without
    // payouts would be refused.
    undated.dated = {};
    const PlanResult regular = ComputePlan(undated);
    QCOMPARE(plan.payment, regular.payment);
    QCOMPARE(plan.months, regular.months);
    QCOMPARE(plan.interestTotal, regular.interestTotal);
    QCOMPARE(plan.effectiveRate, regular.effectiveRate);
    // Commitment interest counts as paid but not as interest. For A: 177 593,08 + 5 818,75 = 183
    // 411,83 of interest, and 477 593,08 + 6 946,25 = 484 539,33 paid, the latter with the 1
    // 127,50 of commitment in it.
    QCOMPARE(c.interestTotal, regular.interestTotal + c.interest);
    QCOMPARE(c.paidTotal, regular.paidTotal + c.paid);
}

// The calculation of the bare figures has to give the same results as the full one with its month
// rows, for the construction phase too. The payment follows from 3,5 % + 2 % of 300 000 € a year:
// 16 500 / 12 = 1 375,00 €.
void TestConstruction::figuresWithoutRowsAgree() {
    // A's regular figures, stated in the reference: 1 375,00 €, 348 payments, interest 177 593,08.
    const PlanResult figures = ComputePlanFigures(PlanA());
    QCOMPARE(Amount(figures.payment), QString("1375.00"));
    QCOMPARE(figures.months, 348);
    QCOMPARE(Amount(figures.interestTotal), QString("177593.08"));
    const PlanResult full = ComputePlan(PlanA());
    QCOMPARE(Exit(*figures.construction), Exit(*full.construction));
    QCOMPARE(figures.construction->effectiveRateRoot, full.construction->effectiveRateRoot);
}

// Whole months are counted back from the later date; the days left over are divided by 365, or by
// 366 if the year that ends with them holds a 29 February.
void TestConstruction::directiveTime_data() {
    QTest::addColumn<CalendarDay>("from");
    QTest::addColumn<CalendarDay>("to");
    QTest::addColumn<double>("years");
    QTest::newRow("same day") << D(15, 3, 2027) << D(15, 3, 2027) << 0.0;
    QTest::newRow("whole months") << D(15, 3, 2027) << D(15, 9, 2027) << 0.5;
    // One month back from 30.04 is 30.03, and 15 days remain to 15.03.
    QTest::newRow("months and days") << D(15, 3, 2027) << D(30, 4, 2027) << 1 / 12.0 + 15 / 365.0;
    // From a month's 31st: back from 30.04 no whole month reaches 31.03.
    QTest::newRow("clipped day") << D(31, 3, 2027) << D(30, 4, 2027) << 30 / 365.0;
    QTest::newRow("from the 31st, to the 31st") << D(31, 3, 2027) << D(31, 5, 2027) << 2 / 12.0;
    // A month back from 31.03 is 29.02, already before the start, so all 30 days count as days;
    // the year before 31.03.2028 contains the leap day.
    QTest::newRow("leap day in the year counted back") << D(1, 3, 2028) << D(31, 3, 2028) << 30 / 366.0;
    // Two months back from 31.03 is 31.01.2028. The year before that day has no leap day, so the
    // 30 days are divided by 365 although 2028 is a leap year.
    QTest::newRow("no leap day in it") << D(1, 1, 2028) << D(31, 3, 2028) << 2 / 12.0 + 30 / 365.0;
    // A date before the start gives the same span with a minus sign: one month back from 01.03 to
    // 01.02, then one day to 31.01.
    QTest::newRow("before the first payout") << D(1, 3, 2027) << D(31, 1, 2027) << -(1 / 12.0 + 1 / 365.0);
}

void TestConstruction::directiveTime() {
    QFETCH(CalendarDay, from);
    QFETCH(CalendarDay, to);
    QFETCH(double, years);
    // A tolerance rather than equality, as the fractions are sums of rounded doubles; one day is
    // about 0,0027 years, far above it.
    QVERIFY2(std::abs(DirectiveYears(from, to) - years) < 1e-12,
             qPrintable(QString::number(DirectiveYears(from, to))));
}

void TestConstruction::percentShares() {
    // 33,333 % of 100 000,01 € three times: the last takes the rest, so the tranches add up.
    PlanInput in = Plan("100000.01", "3").Repayment("2").First(2028, 1);
    // The shares add up to exactly 100 %. Rounded by itself, the third would also be 33 333,34 €,
    // and the tranches would be one cent above the principal.
    in.dated.payouts = {Share(D(1, 3, 2027), "33.333333"), Share(D(1, 6, 2027), "33.333333"),
                        Share(D(1, 9, 2027), "33.333334")};
    const std::vector<Tranche> t = TranchesOf(in);
    QCOMPARE(t.size(), std::size_t(3));
    QCOMPARE(Amount(t[0].amount), QString("33333.34"));
    QCOMPARE(Amount(t[1].amount), QString("33333.34"));
    QCOMPARE(Amount(t[2].amount), QString("33333.33"));
    QCOMPARE(ComputePlan(in).construction->rows.back().paidOut, in.principal);
}

// Each row spoils plan A and names the error expected. The index is the payout's, counted from 0,
// while the message counts from 1; it is -1 where the error belongs to no single payout.
void TestConstruction::badInput_data() {
    QTest::addColumn<PlanInput>("in");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message"); // the message's start

    // Hands a fresh copy of A to the change, so the rows do not affect one another.
    auto with = [](auto change) {
        PlanInput in = PlanA();
        change(in);
        return in;
    };
    using F = PlanField;
    // 56 000 € instead of 66 000 € leaves the sum 10 000 € short.
    QTest::newRow("amounts short")
        << with([](PlanInput& in) { in.dated.payouts[3].amount = Euro("56000"); }) << int(F::Payouts) << -1
        << "Die Auszahlungen ergeben 290.000,00 €, das Darlehen 300.000,00 €; die Beträge";
    QTest::newRow("percents not 100") << with([](PlanInput& in) {
        in.dated.payouts = {Share(D(1, 3, 2027), "30"), Share(D(1, 6, 2027), "60")};
    }) << int(F::Payouts) << -1 << "Die Anteile der Auszahlungen ergeben 90 %; sie müssen zusammen 100 %";
    // 28 % of 300 000 € is the 84 000 € it replaces, so the sum would still be right and the
    // mixture alone is at fault.
    QTest::newRow("kinds mixed") << with([](PlanInput& in) {
        in.dated.payouts[1] = Share(D(15, 6, 2027), "28");
    }) << int(F::Payouts) << -1 << "Die Auszahlungen entweder alle";
    // One day before the second payout. Equal dates are allowed, a step back is not.
    QTest::newRow("out of order") << with([](PlanInput& in) { in.dated.payouts[2].date = D(14, 6, 2027); })
                                  << int(F::PayoutDate) << 2
                                  << "Auszahlung 3: Das Datum liegt vor dem der vorigen";
    QTest::newRow("31 February") << with([](PlanInput& in) { in.dated.payouts[0].date = D(31, 2, 2027); })
                                 << int(F::PayoutDate) << 0
                                 << "Auszahlung 1: Das Datum einer Auszahlung muss";
    // Even the first day of that month is too late: the limit is the month of the first payment,
    // not its day.
    QTest::newRow("in the first payment's month")
        << with([](PlanInput& in) { in.dated.payouts[3].date = D(1, 2, 2028); }) << int(F::PayoutDate) << 3
        << "Auszahlung 4: liegt im Monat der ersten Rate oder danach; alle Auszahlungen müssen vor dem Monat "
           "der ersten Rate (02/2028) liegen.";
    QTest::newRow("single payout after it") << with([](PlanInput& in) {
        in.dated.payouts.clear();
        in.dated.payoutDate = D(1, 3, 2028);
    }) << int(F::PayoutDate) << -1 << "Die Auszahlung liegt im Monat der ersten Rate oder danach";
    // One day after the first payout; plan B shows that the same day is accepted.
    QTest::newRow("contract after the first payout")
        << with([](PlanInput& in) { in.dated.contractDate = D(2, 3, 2027); }) << int(F::ContractDate) << -1
        << "Der Vertragsabschluss liegt nach der ersten Auszahlung (01.03.2027)";
    // The free months are set to 0 so that the commitment rate is the one entry left that needs a
    // contract date; the next row does the reverse.
    QTest::newRow("commitment without contract") << with([](PlanInput& in) {
        in.dated.contractDate.reset();
        in.dated.commitmentFreeMonths = 0;
    }) << int(F::CommitmentPercent) << -1 << "Bereitstellungszinsen laufen ab dem Vertragsabschluss";
    QTest::newRow("free months without contract") << with([](PlanInput& in) {
        in.dated.contractDate.reset();
        in.dated.commitment.reset();
    }) << int(F::CommitmentFreeMonths) << -1 << "Bereitstellungsfreie Monate zählen ab dem Vertragsabschluss";
    // Just above the limit; the random plans go up to 1 % itself.
    QTest::newRow("commitment above 1 %")
        << with([](PlanInput& in) { in.dated.commitment = Pct("1.01"); }) << int(F::CommitmentPercent) << -1
        << "Der Bereitstellungszins muss";
    // No commitment is expressed by an empty rate, not by 0 %.
    QTest::newRow("commitment 0") << with([](PlanInput& in) { in.dated.commitment = Pct("0"); })
                                  << int(F::CommitmentPercent) << -1 << "Der Bereitstellungszins muss";
    QTest::newRow("free months 61") << with([](PlanInput& in) { in.dated.commitmentFreeMonths = 61; })
                                    << int(F::CommitmentFreeMonths) << -1
                                    << "Die bereitstellungsfreien Monate";
    // Sixty-one cents are not the principal either, so this row also fixes the order of the
    // checks: the number of payouts comes before their sum.
    QTest::newRow("61 payouts") << with([](PlanInput& in) {
        in.dated.payouts.assign(61, By(D(1, 3, 2027), "0.01"));
    }) << int(F::Payouts) << -1 << "Höchstens 60 Auszahlungen";
    QTest::newRow("payouts and payout date")
        << with([](PlanInput& in) { in.dated.payoutDate = D(1, 3, 2027); }) << int(F::Payouts) << -1
        << "Entweder einzelne Auszahlungen";
    QTest::newRow("no first payment")
        << with([](PlanInput& in) { in.firstPayment.reset(); }) << int(F::FirstPayment) << -1
        << "Ein Plan mit Auszahlungsterminen braucht";
    // Without this amount the sum is short as well; the error has to name the payout, not the sum.
    QTest::newRow("zero amount") << with([](PlanInput& in) { in.dated.payouts[0].amount = 0; })
                                 << int(F::PayoutAmount) << 0 << "Auszahlung 1: Der Betrag einer Auszahlung";
    // Leaves an undated plan that still has a contract date and a commitment.
    QTest::newRow("commitment without payouts")
        << with([](PlanInput& in) { in.dated.payouts.clear(); }) << int(F::CommitmentPercent) << -1
        << "Vertragsabschluss und Bereitstellungszinsen gelten nur";
}

void TestConstruction::badInput() {
    QFETCH(PlanInput, in);
    QFETCH(int, field);
    QFETCH(int, index);
    QFETCH(QString, message);
    const PlanError e = ErrorOf(in);
    // The table holds only the start of each message; fromUtf8 is needed for the umlauts and the
    // euro sign to compare equal.
    QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
    QCOMPARE(int(e.Field()), field);
    QCOMPARE(e.SpecialIndex(), index);
}

// Random dated plans: the regular plan is the undated one; construction interest never passes a
// full month's on the principal; commitment interest is never negative, zero without a rate, and
// no lower when a payout comes later.
void TestConstruction::randomPlans() {
    // The fixed seed makes a failing trial come up again in the next run with the same standard
    // library.
    std::mt19937 rng(31);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int trial = 0; trial < 300; ++trial) {
        PlanInput in;
        // Whole euros from 1 000 to 200 000 plus odd cents, so that rounding is put to the test.
        in.principal = Cents(pick(1000, 200000)) * 100 + pick(0, 99);
        // Rates are held in millionths of a percent: 0 to 8 % in steps of 0,001 %, zero interest
        // included.
        in.interest = Rate{pick(0, 8000) * 1000};
        in.repayment = Rate{pick(1000, 5000) * 1000};
        in.firstPayment = YearMonth{2029, pick(1, 12)};
        if (pick(0, 1))
            in.fixedYears = pick(5, 20);
        const int n = pick(1, 6);
        CalendarDay d{2027, pick(1, 12), pick(1, 31)};
        // The day is drawn from 1 to 31 without regard to the month and then cut to the month's
        // last day.
        d.day = std::min(d.day, DaysInMonth(d.year, d.month));
        in.dated.contractDate = AddMonths(d, -pick(0, 3));
        Cents left = in.principal;
        for (int k = 0; k < n; ++k) {
            // The last payout takes what is left, so the sum is exact. The others take a half to a
            // fifth of the rest, at least one cent, as a zero amount is refused.
            const Cents a = k + 1 == n ? left : std::max<Cents>(1, left / pick(2, 5));
            left -= a;
            in.dated.payouts.push_back({d, PayoutKind::Amount, a, {}});
            d = AddMonths(d, pick(0, 3));
            d.day = std::min(pick(1, 31), DaysInMonth(d.year, d.month));
            // With no month added, the newly drawn day can lie before the previous payout; it is
            // then raised to that date, because payouts must not run backwards.
            if (d < in.dated.payouts.back().date)
                d = in.dated.payouts.back().date;
        }
        if (left != 0)
            continue;
        PlanInput undated = in;
        undated.dated = {};
        const PlanResult regular = ComputePlan(undated);
        // The contract date is set but there is no rate yet: such a plan is valid and must cost no
        // commitment interest.
        const PlanResult noCommitment = ComputePlan(in);
        QCOMPARE(noCommitment.interestTotal, regular.interestTotal);
        QCOMPARE(noCommitment.months, regular.months);
        QCOMPARE(noCommitment.rows.back().balance, regular.rows.back().balance);
        QCOMPARE(noCommitment.construction->commitment, 0);
        // A month's interest on the full principal: divided by 12 months and by 100 for the
        // percent. The product is formed in 128 bits so that it cannot overflow before the
        // division.
        const Cents full =
            DivRound(static_cast<__int128>(in.principal) * in.interest.millionths, 1200 * Rate::kScale);
        for (const ConstructionRow& r : noCommitment.construction->rows)
            QVERIFY2(r.interest <= full, qPrintable(Amount(r.interest) + " > " + Amount(full)));

        in.dated.commitment = Rate{pick(1, 1000) * 1000};
        in.dated.commitmentFreeMonths = pick(0, 4);
        const Cents commitment = ComputePlan(in).construction->commitment;
        QVERIFY(commitment >= 0);
        // The last payout a few days later (still before the first payment's month).
        PlanInput later = in;
        // A reference into the copy, so the lines below move the payout in the plan itself.
        CalendarDay& last = later.dated.payouts.back().date;
        last = AddMonths(last, pick(0, 1));
        last.day = std::min(DaysInMonth(last.year, last.month), last.day + pick(0, 10));
        // Moved this far, the payout may reach the month of the first payment, where the plan
        // would be refused; such a trial ends here.
        if (last.year * 12 + last.month >= in.firstPayment->year * 12 + in.firstPayment->month)
            continue;
        // The later the last tranche is paid out, the longer it counts as not drawn, so the
        // commitment interest may stay equal but not fall.
        QVERIFY(ComputePlan(later).construction->commitment >= commitment);
    }
}

// A payout on the last day before the first payment's month leaves next to no construction phase,
// so the rate with it has to meet the lender's rate, fees included.
void TestConstruction::lastDayPayoutMatchesLender() {
    PlanInput in = Plan("200000", "3.2").Repayment("2").Fees("1500").First(2027, 4).Fixed(10);
    in.dated.payoutDate = D(31, 3, 2027);
    const PlanResult plan = ComputePlan(in);
    QCOMPARE(Rate2(plan.effectiveRate), QString("3.35"));
    QCOMPARE(Rate2(plan.construction->effectiveRate), QString("3.35"));
    // The unrounded rates are compared as well: two close values can fall on either side of a
    // rounding step, or hide a difference behind equal texts.
    QVERIFY(std::abs(plan.effectiveRateRoot - plan.construction->effectiveRateRoot) < 0.01);
    // With a repayment grant too (3,364 % and 3,365 %): both rates count it as paid.
    in.grantPercent = Pct("10");
    const PlanResult granted = ComputePlan(in);
    QVERIFY(std::abs(granted.effectiveRateRoot - granted.construction->effectiveRateRoot) < 0.01);
}

// A repayment grant in a dated plan (C with 10 %: 20 000 € after the first payment, 31.05.2027):
// the rate with the construction phase is the lender's like the plan's effective rate, the grant
// a flow of its month as if paid; a financing's is the borrower's like its own, without it.
// Solved apart from the program on the directive's times: 3,2483 % with the grant, 2,1395 %
// without it (the balance after 180 months 90 904,07 €).
void TestConstruction::grantCountsAsTheEffectiveRateCountsIt() {
    PlanInput in = PlanC();
    in.grantPercent = Pct("10");
    const PlanResult plan = ComputePlan(in);
    QCOMPARE(Amount(plan.fixedEnd->balance), QString("90904.07"));
    QCOMPARE(Rate2(plan.effectiveRate), QString("3.25"));
    QCOMPARE(Rate2(plan.effectiveRateAfterGrant), QString("2.12"));
    QCOMPARE(Rate2(plan.construction->effectiveRate), QString("3.25"));
    QVERIFY2(std::abs(plan.construction->effectiveRateRoot - 3.24826) < 1e-4,
             qPrintable(QString::number(plan.construction->effectiveRateRoot, 'f', 6)));

    FinancingInput financing;
    financing.firstPayment = in.firstPayment;
    FinancingPart part;
    part.plan = in;
    // Inside a financing the first payment is set once for all loans, so the part's own is
    // removed.
    part.plan.firstPayment.reset();
    financing.parts.push_back(part);
    const Financing f = ComputeFinancing(financing);
    // The financing's rate equals the plan's rate after the grant, 2,12 %, not the lender's 3,25
    // %.
    QCOMPARE(Rate2(f.combined.effectiveRate), QString("2.12"));
    QCOMPARE(Rate2(f.combined.construction->effectiveRate), QString("2.14"));
    QVERIFY2(std::abs(f.combined.construction->effectiveRateRoot - 2.13952) < 1e-4,
             qPrintable(QString::number(f.combined.construction->effectiveRateRoot, 'f', 6)));
}

// A house that takes a year: twelve commitment-free months beat three; undated offers get no such rows.
void TestConstruction::compareFreeMonths() {
    PlanInput three = PlanA(), twelve = PlanA();
    // Three free months end on 15.04.2027, so July counts in full, 315,00 instead of A's 168,00.
    // April to June make 1 218,00 and July to December 1 274,50, together 2 492,50 €.
    three.dated.commitmentFreeMonths = 3;
    // Twelve free months last until 15.01.2028, past the last payout on 20.12.2027, so no
    // commitment interest falls due and the construction interest alone remains.
    twelve.dated.commitmentFreeMonths = 12;
    const Comparison cmp = CompareOffers({three, twelve});
    // Finds a row by its kind and gives null if the comparison has none; the callers check that
    // before they use it.
    auto row = [&cmp](CompareRowKind kind) -> const CompareRow* {
        for (const CompareRow& r : cmp.rows)
            if (r.kind == kind)
                return &r;
        return nullptr;
    };
    const CompareRow* cost = row(CompareRowKind::ConstructionCost);
    QVERIFY(cost);
    QCOMPARE(cost->label, std::string("Bauzeitzinsen und Bereitstellungszinsen"));
    // From 15.04.2027 on 210 000 €: 280,00 (16 days of April), 525,00, 413,00 (June: 14 days at
    // 210 000, 16 at 126 000), then as in A from July: 2 492,50 € and the interest 5 818,75 €.
    QCOMPARE(cost->cells[0].text, std::string("8.311,25 €"));
    QCOMPARE(cost->cells[1].text, std::string("5.818,75 €"));
    QVERIFY(!cost->cells[0].best && cost->cells[1].best);
    const CompareRow* rate = row(CompareRowKind::EffectiveRateWithConstruction);
    QVERIFY(rate && rate->cells[1].best);

    PlanInput undated = PlanA();
    undated.dated = {};
    const Comparison plain = CompareOffers({undated, undated});
    for (const CompareRow& r : plain.rows)
        QVERIFY(r.kind != CompareRowKind::ConstructionCost &&
                r.kind != CompareRowKind::EffectiveRateWithConstruction);
}

// A financing of one dated loan is that loan's construction phase, its rate with it too.
void TestConstruction::financingOfOneDatedPart() {
    FinancingInput in;
    in.firstPayment = PlanA().firstPayment;
    FinancingPart part;
    part.plan = PlanA();
    part.plan.firstPayment.reset();
    in.parts.push_back(part);
    const Financing f = ComputeFinancing(in);
    QVERIFY(f.combined.construction);
    const PlanResult alone = ComputePlan(PlanA());
    const Construction& own = *alone.construction;
    QCOMPARE(Rows(*f.combined.construction), Rows(own));
    QCOMPARE(f.combined.construction->paid, own.paid);
    QCOMPARE(f.combined.construction->interestTotal, own.interestTotal);
    QCOMPARE(Rate2(f.combined.construction->effectiveRate), QString("3.60"));
    // The two rates are solved separately, so they may differ in the last digits, but by no more
    // than that.
    QVERIFY(std::abs(f.combined.construction->effectiveRateRoot - own.effectiveRateRoot) < 1e-9);
    QCOMPARE(Exit(*f.parts[0].construction), QString("20.12.2037 20.06.2038 225434.57"));

    // Without the financing's first payment a dated part cannot be placed.
    in.firstPayment.reset();
    // QFAIL ends the test if the financing is accepted; the handler checks that the error points
    // to the missing first payment.
    try {
        ComputeFinancing(in);
        QFAIL("accepted");
    } catch (const FinancingError& e) {
        QCOMPARE(e.Field(), FinancingField::FirstPayment);
    }
}

// Two dated parts and one paid out at once: months summed by calendar month, the debt by each
// month's end over all parts (the undated one by the month before the first payment).
void TestConstruction::financingSumsByMonth() {
    FinancingInput in;
    in.firstPayment = YearMonth{2027, 7};
    // Takes the plan by value, as its first payment is cleared before it goes into the part.
    auto part = [](PlanInput plan) {
        plan.firstPayment.reset();
        FinancingPart p;
        p.plan = std::move(plan);
        return p;
    };
    in.parts = {part(PlanB()), part(Plan("50000", "2").Repayment("3")), part(PlanB())};
    in.parts[2].plan.dated.payouts = {By(D(15, 5, 2027), "300000")};
    // Without a rate the third loan adds no commitment interest, so the sums below must equal
    // those of the first loan alone.
    in.parts[2].plan.dated.commitment.reset();
    in.parts[2].plan.dated.commitmentFreeMonths = 0;
    const Financing f = ComputeFinancing(in);
    const Construction& b = *f.parts[0].construction;
    const Construction& late = *f.parts[2].construction;
    QCOMPARE(late.rows.size(), std::size_t(2)); // 05 and 06/2027
    // The first loan starts earliest, in 01/2027, and all construction phases end in 06/2027, so
    // the combined rows run in step with its rows.
    QCOMPARE(f.combined.construction->rows.size(), b.rows.size());
    for (std::size_t k = 0; k < b.rows.size(); ++k) {
        const ConstructionRow& r = f.combined.construction->rows[k];
        // Aligns the two phases at their common end: with 6 and 2 rows, k = 4 gives 0 and k = 5
        // gives 1. For a smaller k the unsigned value wraps round, and the condition below keeps
        // it from being used.
        const std::size_t j = k + late.rows.size() - b.rows.size();
        const Cents lateInterest = k >= b.rows.size() - late.rows.size() ? late.rows[j].interest : 0;
        QCOMPARE(r.interest, b.rows[k].interest + lateInterest);
        QCOMPARE(r.commitment, b.rows[k].commitment);
    }
    // June: B's 300 000 €, the late part's 300 000 € and the undated 50 000 € by its end.
    QCOMPARE(Amount(f.combined.construction->rows.back().paidOut), QString("650000.00"));
    // By the end of May the first loan has paid out 220 000 € and the third 300 000 €; the undated
    // 50 000 € are not in it yet.
    QCOMPARE(Amount(f.combined.construction->rows.back().paidOutBefore), QString("520000.00"));
    QCOMPARE(f.combined.construction->paid, b.paid + late.paid);
    QVERIFY(f.combined.construction->effectiveRate);
}

// Construction months first; every row as wide as the heads, with a commitment and a grant column too.
void TestConstruction::monthTableCellsFitColumns() {
    PlanInput withGrant = PlanA();
    withGrant.grantPercent = Pct("5");
    // One plan with a commitment column, one without and one with a grant as well. The first two
    // start in 03/2027, as does the third, so one literal for the first row serves them all.
    for (const PlanInput& in : {PlanA(), PlanC(), withGrant}) {
        const PlanResult plan = ComputePlan(in);
        const std::vector<Column> columns = DatedMonthColumns(plan);
        QCOMPARE(DatedMonthRowCount(plan), plan.construction->rows.size() + plan.rows.size());
        for (std::size_t r = 0; r < DatedMonthRowCount(plan); ++r)
            QCOMPARE(DatedMonthRow(plan, r).size(), columns.size());
        QCOMPARE(DatedMonthRow(plan, 0)[0].text, std::string("03/2027 (Bauphase)"));
        const bool commitment = in.dated.commitment.has_value();
        // The commitment column exists only with a commitment rate; otherwise another column
        // stands in fifth place.
        QCOMPARE(columns[4].key == "commitment", commitment);
    }
}

// Each construction month in the year it is paid: A's 2027 a row of its own, its 01/2028 in the first
// regular year; C's in its first year. The columns sum to the sum row, which holds the totals with the
// construction phase; an undated plan's table is the plain one.
void TestConstruction::yearTableHoldsConstruction() {
    const auto text = CellsText;
    const auto row = [&](const PlanResult& plan, std::size_t r) { return text(DatedYearRow(plan, r)); };
    const PlanResult a = ComputePlan(PlanA());
    // The regular years start with 2028, so the ten construction months of 2027 need one row more.
    QCOMPARE(DatedYearCount(a), a.years.size() + 1);
    QCOMPARE(DatedYearColumns(a)[2].key, std::string("commitment"));
    // 5 818,75 less January's 875,00 is 4 943,75 of interest; with 1 127,50 of commitment 6 071,25
    // are paid. The last cell is the debt at the year's end.
    QCOMPARE(row(a, 0), QStringLiteral("2027 4.943,75 1.127,50 0,00 0,00 6.071,25 300.000,00"));
    const PlanYear& first = a.years.front();
    const std::vector<Cell> y2028 = DatedYearRow(a, 1);
    QCOMPARE(y2028[0].value, 2028);
    // 87500 cents are the 875,00 € of 01/2028, added to both interest and paid; the balance stays
    // the regular one, as nothing is repaid during construction.
    QCOMPARE(y2028[1].value, first.interest + 87500);
    QCOMPARE(y2028[2].value, 0);
    QCOMPARE(y2028[5].value, first.paid + 87500);
    QCOMPARE(y2028[6].value, first.balance);
    std::int64_t interest = 0, commitment = 0, paid = 0;
    for (std::size_t r = 0; r < DatedYearCount(a); ++r) {
        const std::vector<Cell> cells = DatedYearRow(a, r);
        QCOMPARE(cells.size(), DatedYearColumns(a).size());
        interest += cells[1].value;
        commitment += cells[2].value;
        paid += cells[5].value;
    }
    // The row index one past the last year gives the sum row.
    const std::vector<Cell> sum = DatedYearRow(a, DatedYearCount(a));
    QCOMPARE(sum[0].text, std::string("Summe"));
    QCOMPARE(sum[1].value, a.construction->interestTotal);
    QCOMPARE(sum[2].value, a.construction->commitment);
    QCOMPARE(sum[5].value, a.construction->paidTotal);
    QCOMPARE(QList<std::int64_t>({interest, commitment, paid}),
             QList<std::int64_t>({sum[1].value, sum[2].value, sum[5].value}));

    const PlanResult c = ComputePlan(PlanC());
    // C's construction months, March and April 2027, lie in the year of its first payment, so they
    // add no row and, without commitment, no column.
    QCOMPARE(DatedYearCount(c), c.years.size());
    QCOMPARE(DatedYearColumns(c).size(), YearColumns(c).size());
    QCOMPARE(DatedYearRow(c, 0)[1].value, c.years.front().interest + 28444 + 53333);

    PlanInput plain = PlanC();
    plain.dated = {};
    const PlanResult u = ComputePlan(plain);
    QCOMPARE(DatedYearCount(u), u.years.size());
    // Runs one past the last year on purpose, to compare the sum row too.
    for (std::size_t r = 0; r <= u.years.size(); ++r)
        QCOMPARE(row(u, r), text(YearRow(u, r)));
}

// A financing's year and month tables hold its loans' construction months by calendar month: A's
// 2027 a year of its own, both loans' 01/2028 in the first regular year, the months first in the
// month table with what each loan pays then.
void TestConstruction::financingTablesHoldConstruction() {
    FinancingInput in;
    in.firstPayment = PlanA().firstPayment; // 02/2028
    FinancingPart a, late;
    a.plan = PlanA();
    late.plan = Plan("100000", "3").Repayment("2");
    late.plan.dated.payoutDate = D(15, 1, 2028);
    // The loop goes over pointers so that the local parts themselves are changed before they are
    // copied into the financing.
    for (FinancingPart* p : {&a, &late}) {
        p->plan.firstPayment.reset();
        in.parts.push_back(*p);
    }
    const Financing f = ComputeFinancing(in);
    const CombinedMonths& c = f.combined;
    const auto text = CellsText;
    QCOMPARE(DatedYearCount(c), c.years.size() + 1);
    // The second loan is paid out in 2028, so the 2027 row is the same as in A's own table.
    QCOMPARE(text(DatedYearRow(c, 0)),
             QStringLiteral("2027 4.943,75 1.127,50 0,00 0,00 6.071,25 300.000,00"));
    // 01/2028: A's 875,00 and 16 days of the second loan, 133,33.
    const std::vector<Cell> y2028 = DatedYearRow(c, 1);
    QCOMPARE(y2028[1].value, c.years.front().interest + 87500 + 13333);
    QCOMPARE(y2028[5].value, c.years.front().paid + 87500 + 13333);
    const std::vector<Cell> sum = DatedYearRow(c, DatedYearCount(c));
    QCOMPARE(sum[1].value, c.construction->interestTotal);
    QCOMPARE(sum[5].value, c.construction->paidTotal);
    // The CSV has the same figures without thousands separators, with semicolons between the
    // fields and CR LF at the end of each line.
    QVERIFY(
        YearTableCsv(c).starts_with("Jahr;Zinsen;Bereitstellungszinsen;Tilgung;Sondertilgung;Raten;"
                                    "Restschuld\r\n2027;4943,75;1127,50;0,00;0,00;6071,25;300000,00\r\n"));

    const std::size_t early = c.construction->rows.size();
    // From 03/2027 to 01/2028; the second loan's single month lies within this span and adds none.
    QCOMPARE(early, std::size_t(11));
    QCOMPARE(FinancingMonthCount(f), early + c.rows.size());
    const std::vector<std::string> heads = FinancingMonthHeads(in, f);
    for (std::size_t r = 0; r < FinancingMonthCount(f); ++r) {
        const std::vector<Cell> cells = FinancingMonthRow(f, r);
        QCOMPARE(cells.size(), heads.size());
        // The last two cells are what each loan pays, so this holds for exactly two loans; a third
        // would need its cell added.
        QCOMPARE(cells[2].value, cells[cells.size() - 2].value + cells.back().value); // Rate
    }
    // The second loan shows 0,00 in its column until it is paid out.
    QCOMPARE(text(FinancingMonthRow(f, 0)),
             QStringLiteral("03/2027 (Bauphase) 0,00 262,50 262,50 0,00 0,00 0,00 90.000,00 262,50 0,00"));
    // Only the start is compared: the debt before the month and the beginning of the payment,
    // 875,00 + 133,33 = 1.008,33.
    QCOMPARE(text(FinancingMonthRow(f, early - 1)).left(32),
             QStringLiteral("01/2028 (Bauphase) 300.000,00 1."));
    QCOMPARE(FinancingMonthRow(f, early - 1).back().value, 13333);
    // The first regular month follows directly and does not carry the construction mark.
    QCOMPARE(FinancingMonthRow(f, early)[0].text, std::string("02/2028"));
}

// Runs without an application object, as the calculation and its tables need no window or event
// loop.
QTEST_APPLESS_MAIN(TestConstruction)
#include "tst_construction.moc"

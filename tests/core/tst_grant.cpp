// The lender's repayment grant: a published plan to the cent, where it falls, what it is not (a
// payment of the borrower), its refusals, and random plans that add up with it.
#include "core/plan.h"

#include "financingtest.h"

#include <QtTest>

#include <random>

using namespace valtrin;
using plantest::Amount;
using plantest::Euro;
using plantest::Pct;
using plantest::Plan;

namespace {

Plan Granted(Plan p, const char* percent, std::optional<int> month = std::nullopt) {
    p.in.grantPercent = Pct(percent);
    p.in.grantMonth = month;
    return p;
}

// The KfW reference: 100 000 € at 0,78 %, 20 years, one year interest-only, 10 years fixed.
Plan Kfw() {
    return Granted(Plan("100000", "0.78").Term(20).InterestOnly(12).Fixed(10), "22.5");
}

} // namespace

class TestGrant : public QObject {
    Q_OBJECT
private slots:
    void publishedPlan();
    void whereItFalls_data();
    void whereItFalls();
    void refusals_data();
    void refusals();
    void randomPlansAddUp();
    void financingAddsTheGrants();
};

void TestGrant::publishedPlan() {
    for (const PlanResult& p : {ComputePlan(Kfw().in), ComputePlanFigures(Kfw().in)}) {
        QCOMPARE(Amount(p.payment), "472.05");
        QVERIFY(p.grant);
        QCOMPARE(p.grant->month, 13);
        QCOMPARE(Amount(p.grant->amount), "22500.00");
        QCOMPARE(Amount(p.fixedEnd->balance), "30354.08");
        QCOMPARE(p.months, 186);
        QCOMPARE(Amount(p.lastPayment), "333.57");
        QCOMPARE(Amount(p.interestTotal), "5278.22");
        QCOMPARE(Amount(p.paidTotal), "82778.22");
        QCOMPARE(p.effectiveRate.value_or(-1), 78);
        QCOMPARE(p.effectiveRateAfterGrant.value_or(-1), -268);
    }
    const PlanResult p = ComputePlan(Kfw().in);
    // The payment stays; the grant is its own column, not a payment.
    QCOMPARE(Amount(p.rows[12].paid), "472.05");
    QCOMPARE(Amount(p.rows[12].grant), "22500.00");
    QCOMPARE(p.rows[12].balance, p.rows[12].balanceBefore - p.rows[12].repayment - p.rows[12].grant);
    QCOMPARE(Amount(p.years[1].grant), "22500.00");
    QCOMPARE(Amount(p.years[1].paid), "5664.60");
    // Without it the same loan runs its full term.
    Plan without = Kfw();
    without.in.grantPercent.reset();
    const PlanResult w = ComputePlan(without.in);
    QCOMPARE(w.months, 240);
    QVERIFY(!w.grant && !w.effectiveRateAfterGrant);
    QCOMPARE(w.effectiveRate, p.effectiveRate);
}

void TestGrant::whereItFalls_data() {
    QTest::addColumn<PlanInput>("input");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("balance"); // after that month
    QTest::addColumn<QString>("saving");  // against the plan with the grant, without the specials

    QTest::newRow("no interest-only months: the first month")
        << PlanInput(Granted(Plan("10000", "6").Payment("500"), "10")) << 1 << "1000.00"
        << "8550.00"
        << "none";
    QTest::newRow("a month given") << PlanInput(Granted(Plan("10000", "6").Payment("500"), "10", 3)) << 3
                                   << "1000.00"
                                   << "7643.24"
                                   << "none";
    // A special repayment of the same month comes first; the grant takes no more than is left.
    QTest::newRow("after the special repayment, at most the balance")
        << PlanInput(Granted(Plan("10000", "6").Payment("500").Special("9000", 2), "50", 2)) << 2 << "97.75"
        << "0.00"
        << "97.07 9";
}

void TestGrant::whereItFalls() {
    QFETCH(PlanInput, input);
    QFETCH(int, month);
    QFETCH(QString, amount);
    QFETCH(QString, balance);
    QFETCH(QString, saving);
    const PlanResult p = ComputePlan(input);
    QCOMPARE(p.grant->month, month);
    QCOMPARE(Amount(p.grant->amount), amount);
    QCOMPARE(Amount(p.rows[month - 1].grant), amount);
    QCOMPARE(Amount(p.rows[month - 1].balance), balance);
    QCOMPARE(p.saving ? QString("%1 %2").arg(Amount(p.saving->interest)).arg(p.saving->months) : "none",
             saving);
}

void TestGrant::refusals_data() {
    QTest::addColumn<PlanInput>("input");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    const Plan base = Plan("100000", "3").Repayment("2");
    const QString percent = "Der Tilgungszuschuss muss größer als 0 und höchstens 50 % sein.";
    QTest::newRow("0 %") << PlanInput(Granted(base, "0")) << int(PlanField::GrantPercent) << percent;
    QTest::newRow("above 50 %") << PlanInput(Granted(base, "50.000001")) << int(PlanField::GrantPercent)
                                << percent;
    QTest::newRow("month 0") << PlanInput(Granted(base, "10", 0)) << int(PlanField::GrantMonth)
                             << "Der Monat des Tilgungszuschusses muss zwischen 1 und 1200 liegen.";
    Plan alone = base;
    alone.in.grantMonth = 4;
    QTest::newRow("a month without a grant")
        << PlanInput(alone) << int(PlanField::GrantMonth)
        << "Ein Monat des Tilgungszuschusses gilt nur mit einem Zuschuss.";
    QTest::newRow("after the plan's end")
        << PlanInput(Granted(Plan("1000", "3").Payment("500"), "10", 4)) << int(PlanField::GrantMonth)
        << "Der Tilgungszuschuss im Monat 4 käme nach dem Ende des Plans (Monat 3).";
}

void TestGrant::refusals() {
    QFETCH(PlanInput, input);
    QFETCH(int, field);
    QFETCH(QString, message);
    for (bool tables : {true, false}) {
        try {
            tables ? ComputePlan(input) : ComputePlanFigures(input);
            QFAIL("accepted");
        } catch (const PlanError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
            QCOMPARE(static_cast<int>(e.Field()), field);
        }
    }
}

// A plan with a grant ends no later than without it; month by month the principal and the
// interest are what was paid, specially repaid, granted and is still owed.
void TestGrant::randomPlansAddUp() {
    std::mt19937_64 random(30302);
    auto pick = [&random](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    int computed = 0;
    for (int run = 0; run < 400; ++run) {
        PlanInput in;
        in.principal = pick(100'000, 100'000'000);
        in.interest = Rate{pick(0, 8'000'000)};
        if (pick(0, 1))
            in.repayment = Rate{pick(1'000'000, 6'000'000)};
        else
            in.termYears = static_cast<int>(pick(5, 40));
        if (pick(0, 1))
            in.fixedYears = static_cast<int>(pick(1, 20));
        if (pick(0, 2) == 0)
            in.interestOnlyMonths = static_cast<int>(pick(1, 36));
        if (pick(0, 2) == 0)
            in.specials.push_back({SpecialKind::Percent, 0, Rate{pick(1'000'000, 5'000'000)},
                                   static_cast<int>(pick(1, 24)), 12, static_cast<int>(pick(1, 20))});
        if (pick(0, 3) == 0)
            in.effect = SpecialEffect::Payment;
        PlanInput granted = in;
        granted.grantPercent = Rate{pick(1, 50'000'000)};
        if (pick(0, 1))
            granted.grantMonth = static_cast<int>(pick(1, 120));
        PlanResult without, with;
        try {
            without = ComputePlan(in);
            with = ComputePlan(granted);
        } catch (const PlanError&) {
            continue; // never ends, or the grant month lies after the end
        }
        ++computed;
        QVERIFY2(with.months <= without.months, qPrintable(QString::number(run)));
        Cents owed = granted.principal, paid = 0;
        for (const PlanRow& r : with.rows) {
            owed += r.interest;
            paid += r.paid + r.special + r.grant;
            QCOMPARE(owed, paid + r.balance);
        }
        QCOMPARE(with.rows.back().balance, 0);
        QCOMPARE(with.paidTotal + with.grant->amount, granted.principal + with.interestTotal);
        QCOMPARE(ComputePlanFigures(granted).effectiveRateAfterGrant, with.effectiveRateAfterGrant);
        // The borrower pays less than the lender is paid.
        if (with.effectiveRate && with.effectiveRateAfterGrant && with.grant->amount > 0)
            QVERIFY(*with.effectiveRateAfterGrant <= *with.effectiveRate);
    }
    QVERIFY(computed > 250);
}

// The whole's effective rate is the borrower's: for one loan it is that loan's after its grant.
void TestGrant::financingAddsTheGrants() {
    FinancingInput in = plantest::Reference();
    in.parts[1].plan.grantPercent = Pct("20");
    const Financing f = ComputeFinancing(in);
    QCOMPARE(Amount(f.grantTotal), "20000.00");
    QCOMPARE(f.parts[1].grant->month, 37);
    QVERIFY(f.combined.grant);
    QCOMPARE(Amount(f.combined.rows[36].grant), "20000.00");
    QCOMPARE(f.combined.paidTotal, f.parts[0].paidTotal + f.parts[1].paidTotal);

    FinancingInput one;
    one.parts = {in.parts[1]};
    const Financing single = ComputeFinancing(one);
    QCOMPARE(single.combined.effectiveRate, single.parts[0].effectiveRateAfterGrant);
    QVERIFY(*single.combined.effectiveRate < *single.parts[0].effectiveRate);
}

QTEST_APPLESS_MAIN(TestGrant)
#include "tst_grant.moc"

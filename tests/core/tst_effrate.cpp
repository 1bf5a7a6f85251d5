// The effective-rate solver against the one it replaced, kept here as the reference: the same
// root, to far finer than the rate's two decimals, on the directive's examples, on flows around
// the range's ends and on the flows of random plans.
#include "core/effrate.h"
#include "core/plan.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace valtrin;

namespace reference {

// The solver as it was: both ends of the range first, then Newton in u = ln(1+X) on sums over
// every single flow, bisecting where a step would leave the bracket.
struct Sides {
    double out = 0, dOut = 0, back = 0, dBack = 0; // derivatives in X
};

template <class Eval> RateRoot Solve(Eval eval) {
    auto h = [&eval](double u, double* slope) {
        const double x = std::expm1(u);
        const Sides s = eval(x);
        if (!(s.out > 0 && s.back > 0))
            return std::numeric_limits<double>::quiet_NaN();
        if (slope)
            *slope = (s.dBack / s.back - s.dOut / s.out) * (1 + x);
        return std::log(s.back) - std::log(s.out);
    };
    double lo = std::log1p(kEffectiveRateLow / 100), hi = std::log1p(kEffectiveRateHigh / 100);
    const double hlo = h(lo, nullptr), hhi = h(hi, nullptr);
    if (std::isnan(hlo) || std::isnan(hhi))
        return {};
    if (hlo == 0 || hhi == 0)
        return {RateRoot::Kind::Found, hlo == 0 ? kEffectiveRateLow : kEffectiveRateHigh};
    if (hlo < 0 || hhi > 0)
        return {hlo < 0 ? RateRoot::Kind::BelowRange : RateRoot::Kind::AboveRange, 0};
    double u = std::log1p(0.05);
    for (int i = 0; i < 200; ++i) {
        double slope = 0;
        const double value = h(u, &slope);
        if (value == 0)
            break;
        (value > 0 ? lo : hi) = u;
        double next = u - value / slope;
        if (!(std::isfinite(next) && next > lo && next < hi))
            next = lo + (hi - lo) / 2;
        const bool settled = std::fabs(next - u) < 1e-13 || hi - lo < 1e-13;
        u = next;
        if (settled)
            break;
    }
    return {RateRoot::Kind::Found, std::expm1(u) * 100};
}

RateRoot Flows(const std::vector<CashFlow>& flows) {
    return Solve([&flows](double x) {
        Sides s;
        for (const CashFlow& f : flows) {
            const double term = f.amount * std::pow(1 + x, -f.years);
            const double derivative = -f.years * term / (1 + x);
            (f.amount > 0 ? s.out : s.back) += std::fabs(term);
            (f.amount > 0 ? s.dOut : s.dBack) += f.amount > 0 ? derivative : -derivative;
        }
        return s;
    });
}

// Two polynomials in q = (1+X)^(−1/12) by Horner's scheme.
RateRoot Monthly(const std::vector<double>& flowByMonth) {
    return Solve([&flowByMonth](double x) {
        const double q = std::pow(1 + x, -1.0 / 12);
        Sides s;
        for (std::size_t m = flowByMonth.size(); m-- > 0;) {
            const double f = flowByMonth[m];
            s.dOut = s.dOut * q + s.out;
            s.dBack = s.dBack * q + s.back;
            s.out = s.out * q + (f > 0 ? f : 0);
            s.back = s.back * q + (f < 0 ? -f : 0);
        }
        const double dqdx = -q / (12 * (1 + x));
        s.dOut *= dqdx;
        s.dBack *= dqdx;
        return s;
    });
}

} // namespace reference

namespace {

// The same kind, and where found the same root to 1e-9 percent.
bool SameRoot(const RateRoot& got, const RateRoot& want, QByteArray* why) {
    if (got.kind == want.kind &&
        (got.kind != RateRoot::Kind::Found || std::fabs(got.percent - want.percent) < 1e-9))
        return true;
    *why = QByteArray("kind ") + QByteArray::number(int(got.kind)) + " root " +
           QByteArray::number(got.percent, 'g', 17) + ", the reference: kind " +
           QByteArray::number(int(want.kind)) + " root " + QByteArray::number(want.percent, 'g', 17);
    return false;
}

// Month 0 to the last: consecutive equal flows as one run, zero months as runs too (the solver
// passes over them).
std::vector<FlowRun> RunsOf(const std::vector<double>& flowByMonth) {
    std::vector<FlowRun> runs;
    for (std::size_t m = 0; m < flowByMonth.size(); ++m) {
        if (runs.empty() || runs.back().amount != flowByMonth[m])
            runs.push_back({flowByMonth[m], static_cast<int>(m), 0});
        ++runs.back().count;
    }
    return runs;
}

// Checks the month-grid solver and the run solver on the same flows.
void CheckMonthly(const std::vector<double>& flows, const QByteArray& where) {
    const RateRoot want = reference::Monthly(flows);
    QByteArray why;
    QVERIFY2(SameRoot(SolveMonthlyEffectiveRate(flows), want, &why), where + ", by month: " + why);
    QVERIFY2(SameRoot(SolveRunsEffectiveRate(RunsOf(flows)), want, &why), where + ", by runs: " + why);
}

// The flows the plan's effective rate is the root of: the payout, every payment, and the debt
// left at the end of a fixed-rate period the plan outlasts.
std::vector<double> PlanFlows(const PlanInput& in, const PlanResult& p) {
    const int last = p.fixedEnd && p.months > p.fixedEnd->month ? p.fixedEnd->month : p.months;
    std::vector<double> flows{
        static_cast<double>(in.principal - in.fees - PercentOf(in.principal, in.disagio))};
    for (int m = 1; m <= last; ++m)
        flows.push_back(-static_cast<double>(p.rows[m - 1].paid + p.rows[m - 1].special));
    if (last < p.months)
        flows.back() -= static_cast<double>(p.rows[last - 1].balance);
    return flows;
}

} // namespace

class TestEffRate : public QObject {
    Q_OBJECT
private slots:
    void sameRoot_data();
    void sameRoot();
    void randomPlans();
};

void TestEffRate::sameRoot_data() {
    QTest::addColumn<QList<double>>("flows"); // amount, years, amount, years, …
    QTest::newRow("1200 after 546 days") << QList<double>{1000, 0, -1200, 546.0 / 365};
    QTest::newRow("950 paid out") << QList<double>{950, 0, -1200, 546.0 / 365};
    QTest::newRow("600 after one and two years") << QList<double>{1000, 0, -600, 1, -600, 2};
    QTest::newRow("1200 after 1.5 years") << QList<double>{1000, 0, -1200, 1.5};
    QTest::newRow("nothing gained") << QList<double>{1000, 0, -1000, 3};
    QTest::newRow("money lost") << QList<double>{1000, 0, -400, 0.5, -400, 1};
    QTest::newRow("above the range") << QList<double>{100, 0, -200, 1.0 / 12};
    QTest::newRow("below the range") << QList<double>{100, 0, -0.5, 1.0 / 12};
    QTest::newRow("payouts in two parts") << QList<double>{500, 0, 500, 0.5, -1100, 1.5};
    QTest::newRow("a payment before a payout") << QList<double>{-100, 0, 1000, 0.25, -1050, 1};
    QTest::newRow("nothing paid back") << QList<double>{1000, 0, 500, 1};
    // Roots near −2 % and 2 %, the second payout past the 64th run of payments that change every
    // month: the ends of the range decide, as before (below it).
    QList<double> twoRoots{1000, 0};
    for (int m = 1; m <= 100; ++m)
        twoRoots << (m % 2 ? -13.4 : -13.5) << m / 12.0;
    twoRoots << 333 << 200 / 12.0;
    QTest::newRow("two roots, the payouts apart") << twoRoots;
    QTest::newRow("monthly payments") << QList<double>{
        1000, 0, -90, 1.0 / 12, -90, 2.0 / 12, -90, 3.0 / 12, -90, 4.0 / 12, -90, 5.0 / 12, -520, 6.0 / 12};
}

void TestEffRate::sameRoot() {
    QFETCH(QList<double>, flows);
    std::vector<CashFlow> cf;
    for (qsizetype k = 0; k + 1 < flows.size(); k += 2)
        cf.push_back({flows[k], flows[k + 1]});
    QByteArray why;
    QVERIFY2(SameRoot(SolveEffectiveRate(cf), reference::Flows(cf), &why), why);
    // Where the times fall on whole months, also on the month grid.
    std::vector<double> byMonth;
    for (const CashFlow& f : cf) {
        const double month = std::round(f.years * 12);
        if (std::fabs(month - f.years * 12) > 1e-9)
            return;
        byMonth.resize(std::max(byMonth.size(), static_cast<std::size_t>(month) + 1));
        byMonth[static_cast<std::size_t>(month)] += f.amount;
    }
    CheckMonthly(byMonth, "month grid");
}

void TestEffRate::randomPlans() {
    // Offers as banks make them, and odd ones: fees and disagio, fixed periods the plan outlasts,
    // special repayments once, yearly and every month (which breaks the months into many runs).
    std::mt19937_64 rng(20261225);
    auto draw = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    int checked = 0;
    for (int n = 0; n < 3000; ++n) {
        PlanInput in;
        in.principal = draw(0, 5) == 0 ? draw(100, 1'000'000) : draw(2'000'000, 200'000'000);
        in.interest = Rate{draw(0, 3) == 0 ? draw(0, 15'000'000) : draw(500'000, 6'000'000)};
        if (draw(0, 2) == 0)
            in.payment = draw(in.principal / 400 + 1, in.principal / 10 + 2);
        else
            in.repayment = Rate{draw(100'000, 8'000'000)};
        in.fixedYears = draw(0, 1) ? static_cast<int>(draw(1, 25)) : 0;
        if (in.fixedYears > 0 && draw(0, 1))
            in.followInterest = Rate{draw(0, 10'000'000)};
        in.interestOnlyMonths = draw(0, 4) == 0 ? static_cast<int>(draw(1, 36)) : 0;
        for (std::int64_t k = draw(0, 4); k > 0; --k) {
            SpecialRepayment sp;
            sp.amount = draw(1, in.principal / 8 + 1);
            sp.month = static_cast<int>(draw(1, 300));
            const std::int64_t repeat = draw(0, 2);
            sp.every = repeat == 0 ? 0 : repeat == 1 ? 12 : 1;
            sp.count = sp.every == 0 ? 1 : static_cast<int>(draw(2, 200));
            in.specials.push_back(sp);
        }
        in.effect = draw(0, 1) ? SpecialEffect::Term : SpecialEffect::Payment;
        in.fees = draw(0, 2) == 0 ? draw(0, in.principal / 10) : 0;
        in.disagio = Rate{draw(0, 2) == 0 ? draw(0, 10'000'000) : 0};
        PlanResult p;
        try {
            p = ComputePlan(in);
        } catch (const PlanError&) {
            continue;
        }
        ++checked;
        CheckMonthly(PlanFlows(in, p), QByteArray("plan ") + QByteArray::number(n));
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(checked > 2000, QByteArray::number(checked) + " plans computed");
}

QTEST_APPLESS_MAIN(TestEffRate)
#include "tst_effrate.moc"

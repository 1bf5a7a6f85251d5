// The bank-exact financing plan: figures a bank's plan shows, to the cent.
#include "core/effrate.h"
#include "core/plan.h"
#include "core/plancsv.h"
#include "plantest.h"

#include <QTest>

#include <limits>
#include <random>

using namespace valtrin;
using plantest::Amount;
using plantest::Plan;

namespace {

// One figure of a plan by a short name: "months", "fixed.balance", "paid@13" (row 13), …
QString Figure(const PlanResult& p, const QString& key) {
    // A key such as "paid@13" asks for one month's row, counted from 1. An unknown column falls
    // through the comparisons below and ends at "unknown key", so a misspelt expectation fails
    // with its own name in the message.
    if (key.contains('@')) {
        const QString column = key.section('@', 0, 0);
        // toInt gives 0 for text that is no number. The range check turns this, like a month after
        // the plan's end, into "no row" instead of an access outside the vector.
        const int month = key.section('@', 1).toInt();
        if (month < 1 || month > static_cast<int>(p.rows.size()))
            return "no row";
        const PlanRow& r = p.rows[month - 1];
        if (column == "before")
            return Amount(r.balanceBefore);
        if (column == "interest")
            return Amount(r.interest);
        if (column == "repayment")
            return Amount(r.repayment);
        if (column == "paid")
            return Amount(r.paid);
        if (column == "special")
            return Amount(r.special);
        if (column == "balance")
            return Amount(r.balance);
    }
    if (key == "payment")
        return Amount(p.payment);
    if (key == "months")
        return QString::number(p.months);
    if (key == "last")
        return Amount(p.lastPayment);
    if (key == "interest")
        return Amount(p.interestTotal);
    if (key == "repayment")
        return Amount(p.repaymentTotal);
    if (key == "special")
        return Amount(p.specialTotal);
    if (key == "paid")
        return Amount(p.paidTotal);
    // The rate is stored in hundredths of a percent, so 512 prints as "5.12". "above" stands for a
    // plan that has no effective rate.
    if (key == "rate")
        return p.effectiveRate ? QString::fromStdString(ScaledText(*p.effectiveRate, 2, '.')) : "above";
    // Month, balance and interest so far in one text, as "120 154018.95 49019.35": 120 payments of
    // 791.67 are 95,000.40, made up of 45,981.05 repaid and 49,019.35 interest.
    if (key == "fixed")
        return p.fixedEnd ? QString("%1 %2 %3")
                                .arg(p.fixedEnd->month)
                                .arg(Amount(p.fixedEnd->balance), Amount(p.fixedEnd->interest))
                          : "none";
    if (key == "saving")
        return p.saving ? QString("%1 %2").arg(Amount(p.saving->interest)).arg(p.saving->months) : "none";
    return "unknown key " + key;
}

// Gives the rows of errors_data a readable name to expect instead of an enum number, so inserting
// a PlanField does not disturb them. A field without a case yields "?", which matches no row.
QString FieldName(PlanField f) {
    switch (f) {
    case PlanField::Principal:
        return "principal";
    case PlanField::Interest:
        return "interest";
    case PlanField::Repayment:
        return "repayment";
    case PlanField::Payment:
        return "payment";
    case PlanField::FirstPayment:
        return "first";
    case PlanField::FixedYears:
        return "fixed";
    case PlanField::FollowInterest:
        return "followInterest";
    case PlanField::FollowRepayment:
        return "followRepayment";
    case PlanField::InterestOnlyMonths:
        return "interestOnly";
    case PlanField::SpecialAmount:
        return "special.amount";
    case PlanField::SpecialPercent:
        return "special.percent";
    case PlanField::SpecialMonth:
        return "special.month";
    case PlanField::SpecialEvery:
        return "special.every";
    case PlanField::SpecialCount:
        return "special.count";
    case PlanField::Effect:
        return "effect";
    case PlanField::Fees:
        return "fees";
    case PlanField::Disagio:
        return "disagio";
    case PlanField::GrantPercent:
        return "grant";
    case PlanField::GrantMonth:
        return "grantMonth";
    case PlanField::TermYears:
        return "term";
    default: // a dated plan's fields have their own tests
        break;
    }
    return "?";
}

// The plan's rules written out plainly, apart from the core, as the yardstick for random plans:
// interest rounded half away from zero every month, interest-only months, special repayments, the
// follow-up period and, for effect "payment", the smallest whole-cent payment that ends by the
// planned month at the next month's rate held constant, months still interest-only repaying nothing.
namespace model {

// Adds half the divisor and truncates, with everything doubled to stay in integers: 1/2 gives (2 +
// 2) / 4 = 1, and 1/3 gives (2 + 3) / 6 = 0. Division truncates toward zero, so the numerator must
// not be negative; the model's balances and rates keep to that.
Cents Round(__int128 num, __int128 den) {
    return static_cast<Cents>((2 * num + den) / (2 * den));
}

// The rate is in millionths of a percent, so the divisor is 100 for the percent times 12 for the
// month times the scale. 100,000 € at 5 %: 10,000,000 cents × 5,000,000 / 1,200,000,000 =
// 41,666.67, rounded to 41,667 cents. The largest loan and rate give a product near 10^20, past 64
// bits.
Cents Interest(Cents balance, Rate rate) {
    return Round(static_cast<__int128>(balance) * rate.millionths, __int128(1200) * Rate::kScale);
}

// Whether `payment` repays `balance` within `months` months at `rate`, after `idle` interest-only ones.
bool Repays(Cents balance, Rate rate, Cents payment, int months) {
    // Plays the months one by one at a constant rate. It succeeds as soon as a payment covers the
    // debt and its interest, and gives up when a payment does not exceed the interest, since the
    // debt would then not shrink in a later month either.
    for (int k = 0; k < months; ++k) {
        const Cents z = Interest(balance, rate);
        if (payment >= balance + z)
            return true;
        if (payment <= z)
            return false;
        balance -= payment - z;
    }
    return false;
}

Cents Smallest(Cents balance, Rate rate, int months) {
    // Bisects between a payment that fails and one that works: 0 does not repay a debt, and the
    // balance plus one month's interest clears it at once. This relies on a larger payment not
    // taking longer, on a positive balance and on at least one month. When the two are a cent
    // apart, hi is the answer.
    Cents lo = 0, hi = balance + Interest(balance, rate);
    while (hi - lo > 1) {
        const Cents mid = (lo + hi) / 2;
        (Repays(balance, rate, mid, months) ? hi : lo) = mid;
    }
    return hi;
}

struct Result {
    bool ok = false;
    std::vector<PlanRow> rows;
};

// `followPayment`: the payment after the fixed period instead of the follow-up repayment's.
Result Run(const PlanInput& in, bool specials, int plannedEnd, Cents payment,
           std::optional<Cents> followPayment = {}) {
    // Special repayments due per month, indexed by the month itself, hence the extra element for
    // the unused index 0. Several in one month add up here, before the debt caps them.
    std::vector<Cents> due(kPlanMaxMonths + 1, 0);
    if (specials) {
        for (const SpecialRepayment& sp : in.specials) {
            // A percentage is taken of the original principal, not of the debt left: 5 % of
            // 100,000 € is 5,000 € each time.
            const Cents amount = sp.kind == SpecialKind::Amount
                                     ? sp.amount
                                     : Round(static_cast<__int128>(in.principal) * sp.percent.millionths,
                                             __int128(100) * Rate::kScale);
            for (int k = 0; k < sp.count; ++k) {
                // A special repayment in month 12, every 12, three times falls in months 12, 24
                // and 36. Dates past the longest plan are dropped, which also keeps the index
                // inside `due`.
                const int m = sp.month + k * std::max(sp.every, 1);
                if (m <= kPlanMaxMonths)
                    due[m] += amount;
            }
        }
    }
    // 0 means no fixed period: the rate then stays the same throughout, and m == fixedEnd below
    // cannot match because months start at 1. For 10 years the follow-up rate begins with month
    // 121.
    const int fixedEnd = 12 * in.fixedYears;
    const Rate follow = in.followInterest.value_or(in.interest);
    auto rateOf = [&](int m) { return fixedEnd > 0 && m > fixedEnd ? follow : in.interest; };
    Result r;
    Cents balance = in.principal;
    for (int m = 1; m <= kPlanMaxMonths; ++m) {
        PlanRow row;
        row.month = m;
        row.balanceBefore = balance;
        row.interest = Interest(balance, rateOf(m));
        // In an interest-only month nothing is repaid, whatever the payment is. Afterwards a
        // payment that covers debt and interest repays just the debt, so the last payment can be
        // smaller than the others; one that does not exceed the interest ends the run as failed.
        if (m > in.interestOnlyMonths) {
            if (payment >= balance + row.interest)
                row.repayment = balance;
            else if (payment > row.interest)
                row.repayment = payment - row.interest;
            else
                return r;
        }
        // `paid` is the regular payment without the special repayment, which comes after it in the
        // same month and is cut to the debt still left.
        row.paid = row.interest + row.repayment;
        balance -= row.repayment;
        row.special = std::min(due[m], balance);
        balance -= row.special;
        row.balance = balance;
        r.rows.push_back(row);
        if (balance == 0) {
            r.ok = true;
            return r;
        }
        // The months left for repaying count from the later of this month and the last
        // interest-only one. A special repayment in month 6 with 24 interest-only months and a
        // planned end of 279 leaves 279 - 24 = 255 payments for the lowered amount.
        const int from = std::max(m, in.interestOnlyMonths);
        // The next month's rate is used, so a special repayment in the last fixed month is already
        // reckoned at the follow-up rate. std::min keeps the payment from rising when ending by
        // the planned month would need more.
        if (in.effect == SpecialEffect::Payment && row.special > 0 && from < plannedEnd)
            payment = std::min(payment, Smallest(balance, rateOf(m + 1), plannedEnd - from));
        // The order matters: at the end of the fixed period a new payment replaces the one just
        // lowered. The follow-up repayment is a rate on the debt left then, not on the original
        // principal.
        if (m == fixedEnd && followPayment)
            payment = *followPayment;
        else if (m == fixedEnd && in.followRepayment)
            payment =
                Round(static_cast<__int128>(balance) * (follow.millionths + in.followRepayment->millionths),
                      __int128(1200) * Rate::kScale);
    }
    return r;
}

// Either the payment given or principal × (interest + repayment) / 12: 200,000 € at 2.75 % and 2 %
// gives 791.67. A plan set by its term is not covered, so callers must pass one with a payment or
// a repayment rate.
Cents FirstPayment(const PlanInput& in) {
    return in.payment ? *in.payment
                      : Round(static_cast<__int128>(in.principal) *
                                  (in.interest.millionths + in.repayment->millionths),
                              __int128(1200) * Rate::kScale);
}

// The plan with its special repayments, and the one without them that sets the planned end.
std::pair<Result, Result> Plan(const PlanInput& in) {
    // The planned end passed here is 0, which has no effect because a run without special
    // repayments lowers nothing. Its length becomes the planned end of the second run. If it does
    // not end, there is no planned end to aim for, and both results are the failed one.
    const Result without = Run(in, false, 0, FirstPayment(in));
    if (!without.ok || in.specials.empty())
        return {without, without};
    return {Run(in, true, static_cast<int>(without.rows.size()), FirstPayment(in)), without};
}

} // namespace model

} // namespace

class TestPlan : public QObject {
    Q_OBJECT
private slots:
    void parseScaled_data();
    void parseScaled();
    void scaledText_data();
    void scaledText();
    void rounding_data();
    void rounding();
    void directiveExamples_data();
    void directiveExamples();
    void effectiveRateOutOfRange();
    void figures_data();
    void figures();
    void errors_data();
    void errors();
    void loweredPaymentIsSmallest();
    void minimalPaymentMatchesSearch();
    void monthRateMatchesMonthInterest();
    void paymentEffectWords_data();
    void paymentEffectWords();
    void tooLongNamesTheSmallestPayment_data();
    void tooLongNamesTheSmallestPayment();
    void randomPlansFollowTheModel();
    void calendarYears();
    void loanYears();
    void csv();
    void randomPlansAddUp();
};

void TestPlan::parseScaled_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("exponent");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("value");
    const int ok = int(DecimalStatus::Ok), syntax = int(DecimalStatus::Syntax);
    const int decimals = int(DecimalStatus::TooManyDecimals), large = int(DecimalStatus::TooLarge);
    // Values are scaled integers: with 2 decimals "200000" is 20,000,000. On a failure the value
    // must be 0, which is checked along with the status.
    QTest::newRow("whole") << "200000" << 2 << false << ok << 20000000LL;
    QTest::newRow("cents") << "1251.56" << 2 << false << ok << 125156LL;
    // 0.1 is no binary fraction here.
    QTest::newRow("tenth") << "0.1" << 6 << false << ok << 100000LL;
    QTest::newRow("trailing zeros do not count") << "2.7500000" << 2 << false << ok << 275LL;
    QTest::newRow("one decimal too many") << "2.755" << 2 << false << decimals << 0LL;
    QTest::newRow("negative") << "-3.5" << 6 << false << ok << -3500000LL;
    QTest::newRow("minus zero") << "-0" << 2 << false << ok << 0LL;
    QTest::newRow("exponent") << "1.5e3" << 2 << true << ok << 150000LL;
    QTest::newRow("negative exponent") << "25E-1" << 6 << true << ok << 2500000LL;
    QTest::newRow("exponent needs a decimal") << "1e-7" << 6 << true << decimals << 0LL;
    QTest::newRow("exponent not allowed") << "1e3" << 2 << false << syntax << 0LL;
    // The exponent itself is too large for an int, so it has to be judged without overflowing. Its
    // direction decides: too large here, too many decimals for the tiny value in the next row, and
    // plain 0 where the digits before it are zero.
    QTest::newRow("huge exponent") << "1e999999999999" << 0 << true << large << 0LL;
    QTest::newRow("tiny nonzero") << "1e-999999999999" << 6 << true << decimals << 0LL;
    QTest::newRow("zero with exponent") << "0e99999" << 2 << true << ok << 0LL;
    // The bound is 10^18 after scaling and is itself allowed: 10^16 with two decimals reaches it
    // exactly, and 0.01 more is the first value refused.
    QTest::newRow("10^18 scaled") << "10000000000000000" << 2 << false << ok << 1000000000000000000LL;
    QTest::newRow("above 10^18 scaled") << "10000000000000000.01" << 2 << false << large << 0LL;
    QTest::newRow("many leading zeros") << "0000000000000000000000001" << 2 << false << ok << 100LL;
    QTest::newRow("decimal comma") << "1,5" << 2 << false << syntax << 0LL;
    QTest::newRow("point without digits") << "1." << 2 << false << syntax << 0LL;
    QTest::newRow("no integer digits") << ".5" << 2 << false << syntax << 0LL;
    QTest::newRow("empty") << "" << 2 << false << syntax << 0LL;
    QTest::newRow("plus sign") << "+1" << 2 << false << syntax << 0LL;
    QTest::newRow("blank") << " 1" << 2 << false << syntax << 0LL;
}

void TestPlan::parseScaled() {
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(bool, exponent);
    QFETCH(int, status);
    QFETCH(qint64, value);
    const ScaledValue v = ParseScaled(text.toStdString(), decimals, '.', exponent);
    QCOMPARE(int(v.status), status);
    QCOMPARE(v.value, value);
}

void TestPlan::scaledText_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("german");
    QTest::newRow("fixed-end balance") << 15401895LL << 2 << "154018.95"
                                       << "154.018,95";
    QTest::newRow("cent") << 1LL << 2 << "0.01"
                          << "0,01";
    QTest::newRow("zero") << 0LL << 2 << "0.00"
                          << "0,00";
    QTest::newRow("three digits") << 99999LL << 2 << "999.99"
                                  << "999,99";
    QTest::newRow("billions") << 1000000000000LL << 2 << "10000000000.00"
                              << "10.000.000.000,00";
    QTest::newRow("negative") << -123456LL << 2 << "-1234.56"
                              << "-1.234,56";
    QTest::newRow("whole") << -1234567LL << 0 << "-1234567"
                           << "-1.234.567";
    QTest::newRow("millionth") << 1LL << 6 << "0.000001"
                               << "0,000001";
    // The magnitude of the smallest 64-bit value does not fit the same signed type, so simply
    // negating it before printing would overflow.
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << 2 << "-92233720368547758.08"
                                   << "-92.233.720.368.547.758,08";
}

void TestPlan::scaledText() {
    QFETCH(qint64, value);
    QFETCH(int, decimals);
    QFETCH(QString, plain);
    QFETCH(QString, german);
    QCOMPARE(QString::fromStdString(ScaledText(value, decimals, '.')), plain);
    QCOMPARE(QString::fromStdString(ScaledText(value, decimals, ',', ".")), german);
}

void TestPlan::rounding_data() {
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("perUnit");
    QTest::addColumn<qint64>("cents");
    // 100 cents × 6 % / 12 is exactly half a cent: away from zero.
    QTest::newRow("month tie up") << 100LL << "6" << 12 << 1LL;
    QTest::newRow("month below tie") << 99LL << "6" << 12 << 0LL;
    QTest::newRow("month 416.666…") << 10000000LL << "5" << 12 << 41667LL;
    QTest::newRow("percent tie") << 50LL << "1" << 1 << 1LL;
    QTest::newRow("six decimals") << 100000000LL << "0.000001" << 1 << 1LL;
    // Beyond 64 bits in the product: 10^12 cents × 10^8.
    QTest::newRow("128-bit product") << 1000000000000LL << "100" << 12 << 83333333333LL;
    QTest::newRow("128-bit percent") << 999999999999LL << "99.999999" << 1 << 999999989999LL;
    QTest::newRow("128-bit tie") << 999999999990LL << "100" << 12 << 83333333333LL;
    // The product fits 64 bits, the product plus half the divisor does not.
    QTest::newRow("64-bit tie at the edge") << 9223372036850000000LL << "0.000001" << 1 << 92233720369LL;
}

void TestPlan::rounding() {
    QFETCH(qint64, amount);
    QFETCH(QString, rate);
    QFETCH(int, perUnit);
    QFETCH(qint64, cents);
    // perUnit is the number of parts a year is cut into: 12 takes one month's interest, 1 the
    // plain percentage.
    QCOMPARE(ApplyRate(amount, plantest::Pct(rate.toLatin1().constData()), perUnit), cents);
    // The same exact quotient, the slow way.
    const __int128 num =
        static_cast<__int128>(amount) * plantest::Pct(rate.toLatin1().constData()).millionths;
    // ApplyRate and DivRound have to agree on the same quotient. The negated numerator must give
    // the negated cents, as ties go away from zero on both sides: 0.5 to 1 and -0.5 to -1.
    QCOMPARE(DivRound(num, 100 * Rate::kScale * perUnit), cents);
    QCOMPARE(DivRound(-num, 100 * Rate::kScale * perUnit), -cents);
}

void TestPlan::directiveExamples_data() {
    QTest::addColumn<QList<double>>("flows"); // amount, years, amount, years, …
    QTest::addColumn<QString>("rate");
    // 1.2^(365/546) - 1 is 12.96 %. The row with 1.5 years has the same amounts and gives 12.92,
    // since 546 days are a little less than 1.5 years of 365 days.
    QTest::newRow("1200 after 546 days") << QList<double>{1000, 0, -1200, 546.0 / 365} << "12.96";
    QTest::newRow("950 paid out") << QList<double>{950, 0, -1200, 546.0 / 365} << "16.90";
    QTest::newRow("600 after one and two years") << QList<double>{1000, 0, -600, 1, -600, 2} << "13.07";
    QTest::newRow("1200 after 1.5 years") << QList<double>{1000, 0, -1200, 1.5} << "12.92";
    QTest::newRow("nothing gained") << QList<double>{1000, 0, -1000, 3} << "0.00";
}

void TestPlan::directiveExamples() {
    QFETCH(QList<double>, flows);
    QFETCH(QString, rate);
    std::vector<CashFlow> cf;
    // The flat list is read in pairs of amount and years, positive for what the borrower receives
    // and negative for what is paid back. The bound k + 1 keeps the second value of a pair inside
    // the list.
    for (qsizetype k = 0; k + 1 < flows.size(); k += 2)
        cf.push_back({flows[k], flows[k + 1]});
    const RateRoot root = SolveEffectiveRate(cf);
    QCOMPARE(int(root.kind), int(RateRoot::Kind::Found));
    QCOMPARE(QString::fromStdString(ScaledText(RoundRateHundredths(root.percent), 2, '.')), rate);
    // The root itself, far finer than the two decimals.
    double value = 0;
    // Discounts the flows with the unrounded root; at the true rate their sum is zero. This
    // catches a root that merely happens to round to the expected two decimals.
    for (const CashFlow& f : cf)
        value += f.amount * std::pow(1 + root.percent / 100, -f.years);
    QVERIFY2(std::fabs(value) < 1e-6, qPrintable(QString::number(value)));
}

void TestPlan::effectiveRateOutOfRange() {
    // 100 paid out, 200 back after a month: (2^12 − 1) × 100 %.
    const std::vector<double> monthly{100, -200};
    // Outside the solver's range the kind says on which side the root lies: money doubled within a
    // month is above it, getting back 0.5 of 100 is below it.
    QCOMPARE(int(SolveMonthlyEffectiveRate(monthly).kind), int(RateRoot::Kind::AboveRange));
    const std::vector<double> lost{100, -0.5};
    QCOMPARE(int(SolveMonthlyEffectiveRate(lost).kind), int(RateRoot::Kind::BelowRange));
    // A plan at half the principal paid out, over in one month.
    const PlanResult p = ComputePlan(Plan("100", "5").Payment("200").Fees("50"));
    // The payment of 200 covers the debt of 100 and its interest of 0.42 at once. After the fees
    // only 50 was paid out, so 50 turns into 100.42 within a month and the yearly rate lies above
    // the range.
    QCOMPARE(p.months, 1);
    QVERIFY(!p.effectiveRate);

    // The month-grid solver and the general one agree on a plan.
    const PlanResult q = ComputePlan(Plan("100000", "5").Payment("500").Fees("1000"));
    // Starts from the payout, 100,000 less 1,000 in fees, and enters the payments with months as
    // twelfths of a year. The two roots are compared unrounded, so a difference that two decimals
    // would hide still shows.
    std::vector<CashFlow> flows{{99000, 0}};
    for (const PlanRow& r : q.rows)
        flows.push_back({-double(r.paid + r.special) / 100, r.month / 12.0});
    QVERIFY(std::fabs(SolveEffectiveRate(flows).percent - q.effectiveRateRoot) < 1e-8);
}

void TestPlan::figures_data() {
    QTest::addColumn<PlanInput>("plan");
    QTest::addColumn<QStringList>("figures"); // "key=value"

    const Plan base = Plan("100000", "5").Payment("500");
    // The figures check one another: 430 payments of 500.00 and a last one of 459.16 make
    // 215,459.16, which is the principal plus 115,459.16 of interest.
    QTest::newRow("100000 at 5 %, payment 500")
        << PlanInput(base)
        << QStringList{"payment=500.00",    "months=431",       "interest=115459.16", "last=459.16",
                       "rate=5.12",         "paid=215459.16",   "fixed=none",         "saving=none",
                       "interest@1=416.67", "repayment@1=83.33"};
    QTest::newRow("fees 1000") << PlanInput(Plan(base).Fees("1000")) << QStringList{"rate=5.20"};
    // The same payout through a disagio: interest still runs on the whole principal.
    QTest::newRow("disagio 1 %") << PlanInput(Plan(base).Disagio("1"))
                                 << QStringList{"rate=5.20", "interest=115459.16"};
    // 50 years are 600 months but the debt is gone after 431, so there is no balance at a fixed
    // end to report.
    QTest::newRow("fixed period longer than the plan")
        << PlanInput(Plan(base).Fixed(50)) << QStringList{"fixed=none", "rate=5.12", "months=431"};

    const Plan special = Plan("250000", "3.5").Payment("1251.56").Special("10000", 12);
    // Without the special repayment the plan takes 300 months, so 282 means 18 saved. With the
    // payment kept, the whole effect goes into the term. The next row puts it into the payment
    // instead: the plan stays at 300 months and saves less interest, 4,795.29.
    QTest::newRow("10000 special in month 12")
        << PlanInput(special)
        << QStringList{"months=282", "saving=12566.04 18", "special@12=10000.00", "special=10000.00",
                       "paid@13=1251.56"};
    QTest::newRow("same, lower payment") << PlanInput(Plan(special).LowerPayment())
                                         << QStringList{"paid@12=1251.56", "paid@13=1200.19",
                                                        "paid@299=1200.19", "months=300", "saving=4795.29 0"};

    const Plan fixed = Plan("200000", "2.75").Repayment("2").Fixed(10);
    QTest::newRow("2.75 %, 2 %, 10 years")
        << PlanInput(fixed)
        << QStringList{"payment=791.67", "fixed=120 154018.95 49019.35", "months=378", "rate=2.78"};
    // From month 121: 4.5 % on the debt left, payment round(154018.95 × 7.5 / 1200).
    QTest::newRow("follow-up rate and repayment")
        << PlanInput(Plan(fixed).FollowInterest("4.5").FollowRepayment("3"))
        << QStringList{"paid@120=791.67", "interest@121=577.57", "paid@121=962.62",
                       "fixed=120 154018.95 49019.35", "rate=2.78"};
    // 154,018.95 × (2.75 + 3) / 1200 = 738.01: without a follow-up rate the first one is used for
    // the new payment as well. The payment falls although the repayment rate is higher, because it
    // is worked out on the smaller debt.
    QTest::newRow("follow-up repayment at the same rate")
        << PlanInput(Plan(fixed).FollowRepayment("3"))
        << QStringList{"interest@121=352.96", "paid@121=738.01"};
    QTest::newRow("follow-up rate, payment stays") << PlanInput(Plan(fixed).FollowInterest("4.5"))
                                                   << QStringList{"paid@121=791.67", "interest@121=577.57"};

    // The planned end comes from the higher follow-up repayment; ending there without it would take
    // 899.33 a month from month 13. A lower payment is what the effect promises, so it stays.
    QTest::newRow("lower payment, never raised")
        << PlanInput(Plan(fixed).FollowRepayment("5").Special("1000", 12).LowerPayment())
        << QStringList{"paid@13=791.67", "paid@121=986.44", "months=312"};
    // Months 7–24 still repay nothing: the lowered payment is an annuity over months 25 to 279.
    const Plan interestOnly = Plan("100000", "4").Repayment("3").InterestOnly(24);
    // After the special repayment an interest-only month costs 90,000 × 4 % / 12 = 300.00, up to
    // month 24. The planned end of 279 stays, so the saving is all interest and no months.
    QTest::newRow("lowered during interest-only months")
        << PlanInput(Plan(interestOnly).Special("10000", 6).LowerPayment())
        << QStringList{"paid@24=300.00", "paid@25=524.50", "months=279", "last=521.75", "saving=5380.07 0"};
    // Lowered at 2 % to end in month 285; the assumed 4 % after the fixed period stretches it.
    QTest::newRow("lowered, then a higher follow-up rate")
        << PlanInput(Plan("100000", "2")
                         .Repayment("4")
                         .Fixed(5)
                         .FollowInterest("4")
                         .Special("10000", 12)
                         .LowerPayment())
        << QStringList{"paid@13=392.20", "paid@61=392.20", "months=355", "saving=-8066.99 -70"};
    // Ending in month 157 at 8 % would take more than the payment: it stays, the plan ends sooner.
    QTest::newRow("payment that cannot be lowered") << PlanInput(Plan("100000", "8")
                                                                     .Repayment("3")
                                                                     .Fixed(5)
                                                                     .FollowInterest("2")
                                                                     .Special("10000", 12)
                                                                     .LowerPayment())
                                                    << QStringList{"paid@13=916.67", "months=140"};
    // Interest-only months cost 100,000 × 2 % / 12 = 166.67 and leave the balance alone. The
    // payment of 333.33, from 2 % and 2 %, starts with month 13 and is not recomputed.
    QTest::newRow("12 interest-only months")
        << PlanInput(Plan("100000", "2").Repayment("2").InterestOnly(12))
        << QStringList{"payment=333.33", "paid@1=166.67", "repayment@12=0.00", "balance@12=100000.00",
                       "paid@13=333.33"};
    QTest::newRow("5 % of the principal, every 12 months, 3 times")
        << PlanInput(Plan("100000", "5").Payment("500").SpecialPercent("5", 12, 12, 3))
        << QStringList{"special@12=5000.00", "special@24=5000.00", "special@36=5000.00", "special@48=0.00",
                       "special=15000.00"};
    QTest::newRow("two specials in one month add up")
        << PlanInput(Plan("100000", "5").Payment("500").Special("1000", 3).Special("234.56", 3))
        << QStringList{"special@3=1234.56"};
    // Month 1 leaves 905.00. In month 2 the interest is 4.53 and 95.47 is repaid, so 809.53 is
    // left, and that is all the special repayment of 1,000,000 may take. The sum is 2 × 100 +
    // 809.53 = 1,009.53.
    QTest::newRow("special capped at the debt")
        << PlanInput(Plan("1000", "6").Payment("100").Special("1000000", 2))
        << QStringList{"months=2", "special@2=809.53", "balance@2=0.00", "last=100.00", "paid=1009.53"};
    QTest::newRow("no interest") << PlanInput(Plan("1200", "0").Payment("100"))
                                 << QStringList{"months=12", "interest=0.00", "last=100.00", "rate=0.00"};
    // 1,199 payments of 83.34 make 99,924.66 and leave 75.34 for month 1200, the last one allowed.
    // One cent less needs another month, which errors_data checks.
    QTest::newRow("1200 months are allowed")
        << PlanInput(Plan("100000", "0").Payment("83.34")) << QStringList{"months=1200", "last=75.34"};
    // The payment from the term: the least that repays within it, the interest-only months counted in.
    const Plan kfw = Plan("80000", "2.9").Term(30).InterestOnly(36);
    // The 36 interest-only months are part of the 30 years, so 324 payments must clear the debt.
    // 356.36 is the smallest whole-cent payment that does; the next row shows 356.35 taking 361
    // months.
    QTest::newRow("30 years, 3 of them interest-only")
        << PlanInput(kfw) << QStringList{"payment=356.36", "paid@1=193.33", "paid@36=193.33",
                                         "paid@37=356.36", "months=360",    "last=352.19"};
    QTest::newRow("a cent less runs past the term")
        << PlanInput(Plan("80000", "2.9").Payment("356.35").InterestOnly(36)) << QStringList{"months=361"};
    // 100,000 / 12 is 8,333.33 and a third, so the payment is rounded up to 8,333.34 and the last
    // one is smaller: 100,000 - 11 × 8,333.34 = 8,333.26.
    QTest::newRow("term of 1 year at 0 %") << PlanInput(Plan("100000", "0").Term(1))
                                           << QStringList{"payment=8333.34", "months=12", "last=8333.26"};
    QTest::newRow("term with a follow-up rate: the first rate sets the payment")
        << PlanInput(Plan("100000", "2").Term(20).Fixed(10).FollowInterest("5"))
        << QStringList{"payment=505.89", "paid@121=505.89"};
    QTest::newRow("half a cent of interest rounds up")
        << PlanInput(Plan("1", "6").Payment("0.51")) << QStringList{"interest@1=0.01", "months=2"};
}

void TestPlan::figures() {
    QFETCH(PlanInput, plan);
    QFETCH(QStringList, figures);
    const PlanResult p = ComputePlan(plan);
    for (const QString& f : figures) {
        const QString key = f.section('=', 0, 0);
        // The key stands on both sides so that a failed comparison prints which figure of the row
        // is wrong.
        QCOMPARE(key + "=" + Figure(p, key), f);
    }
}

void TestPlan::errors_data() {
    QTest::addColumn<PlanInput>("plan");
    QTest::addColumn<QString>("field");
    // The index of the special repayment at fault, counted from 0, or -1 if the error is not about
    // one.
    QTest::addColumn<int>("special");
    QTest::addColumn<QString>("message");
    QTest::addColumn<PlanReason>("reason");
    const Plan ok = Plan("100000", "5").Payment("500");
    const QString low = "Die Rate deckt die Zinsen nicht.";
    const QString tooLong = "Der Plan hätte mehr als 1200 Monate.";

    QTest::newRow("no principal") << PlanInput(Plan("0", "5").Payment("500")) << "principal" << -1
                                  << "Der Darlehensbetrag muss zwischen 0,01 und 10.000.000.000 liegen."
                                  << PlanReason::OutOfRange;
    QTest::newRow("principal above 10^10")
        << PlanInput(Plan("10000000000.01", "5").Payment("500")) << "principal" << -1
        << "Der Darlehensbetrag muss zwischen 0,01 und 10.000.000.000 liegen." << PlanReason::OutOfRange;
    QTest::newRow("interest above 100")
        << PlanInput(Plan("100000", "100.000001").Payment("500")) << "interest" << -1
        << "Der Sollzins muss zwischen 0 und 100 liegen." << PlanReason::OutOfRange;
    QTest::newRow("negative interest")
        << PlanInput(Plan("100000", "-1").Payment("500")) << "interest" << -1
        << "Der Sollzins muss zwischen 0 und 100 liegen." << PlanReason::OutOfRange;
    const QString oneOf = "Genau eine der Angaben anfängliche Tilgung, Rate oder Laufzeit angeben.";
    // The payment is already in `ok`, and the row adds a second way. The error names the field
    // that is one too many: repayment here, term in the row that adds a term. With none given it
    // names repayment.
    QTest::newRow("payment and repayment")
        << PlanInput(Plan(ok).Repayment("1")) << "repayment" << -1 << oneOf << PlanReason::NotOneWay;
    QTest::newRow("neither") << PlanInput(Plan("100000", "5")) << "repayment" << -1 << oneOf
                             << PlanReason::NotOneWay;
    QTest::newRow("payment and term")
        << PlanInput(Plan(ok).Term(10)) << "term" << -1 << oneOf << PlanReason::NotOneWay;
    QTest::newRow("term 0") << PlanInput(Plan("100000", "5").Term(0)) << "term" << -1
                            << "Die Laufzeit muss zwischen 1 und 100 Jahren liegen."
                            << PlanReason::OutOfRange;
    QTest::newRow("term 101") << PlanInput(Plan("100000", "5").Term(101)) << "term" << -1
                              << "Die Laufzeit muss zwischen 1 und 100 Jahren liegen."
                              << PlanReason::OutOfRange;
    QTest::newRow("term not longer than the interest-only months")
        << PlanInput(Plan("100000", "5").Term(3).InterestOnly(36)) << "term" << -1
        << "Die Laufzeit muss länger als die tilgungsfreien Monate sein." << PlanReason::TermTooShort;
    QTest::newRow("payment 0") << PlanInput(Plan("100000", "5").Payment("0")) << "payment" << -1
                               << "Die Rate muss zwischen 0,01 und 10.000.000.000 liegen."
                               << PlanReason::OutOfRange;
    QTest::newRow("first payment 1899")
        << PlanInput(Plan(ok).First(1899, 12)) << "first" << -1
        << "Die erste Rate muss in einem Monat der Jahre 1900 bis 2499 liegen." << PlanReason::OutOfRange;
    QTest::newRow("first payment month 13")
        << PlanInput(Plan(ok).First(2027, 13)) << "first" << -1
        << "Die erste Rate muss in einem Monat der Jahre 1900 bis 2499 liegen." << PlanReason::OutOfRange;
    QTest::newRow("fixed 51 years")
        << PlanInput(Plan(ok).Fixed(51)) << "fixed" << -1
        << "Die Zinsbindung muss zwischen 0 und 50 Jahren liegen (0 = keine Zinsbindung)."
        << PlanReason::OutOfRange;
    QTest::newRow("follow-up rate without fixed period")
        << PlanInput(Plan(ok).FollowInterest("4")) << "followInterest" << -1
        << "Ein Anschlusszins gilt nur mit einer Zinsbindung." << PlanReason::FollowAlone;
    QTest::newRow("follow-up repayment above 100")
        << PlanInput(Plan(ok).Fixed(5).FollowRepayment("101")) << "followRepayment" << -1
        << "Die Anschlusstilgung muss zwischen 0 und 100 liegen." << PlanReason::OutOfRange;
    QTest::newRow("1201 interest-only months")
        << PlanInput(Plan(ok).InterestOnly(1201)) << "interestOnly" << -1
        << "Die tilgungsfreien Monate müssen zwischen 0 und 1200 liegen." << PlanReason::OutOfRange;
    QTest::newRow("special amount 0")
        << PlanInput(Plan(ok).Special("100", 1).Special("0", 2)) << "special.amount" << 1
        << "Der Betrag einer Sondertilgung muss zwischen 0,01 und 10.000.000.000 liegen."
        << PlanReason::OutOfRange;
    QTest::newRow("special percent 0")
        << PlanInput(Plan(ok).SpecialPercent("0", 2)) << "special.percent" << 0
        << "Der Anteil einer Sondertilgung muss größer als 0 und höchstens 100 sein."
        << PlanReason::OutOfRange;
    QTest::newRow("special month 0") << PlanInput(Plan(ok).Special("100", 0)) << "special.month" << 0
                                     << "Der Monat einer Sondertilgung muss zwischen 1 und 1200 liegen."
                                     << PlanReason::OutOfRange;
    QTest::newRow("special month 1201")
        << PlanInput(Plan(ok).Special("100", 1201)) << "special.month" << 0
        << "Der Monat einer Sondertilgung muss zwischen 1 und 1200 liegen." << PlanReason::OutOfRange;
    QTest::newRow("repeat without interval")
        << PlanInput(Plan(ok).Special("100", 1, 0, 3)) << "special.every" << 0
        << "Der Abstand einer Sondertilgung muss zwischen 1 und 1200 Monaten liegen."
        << PlanReason::OutOfRange;
    QTest::newRow("count 0") << PlanInput(Plan(ok).Special("100", 1, 12, 0)) << "special.count" << 0
                             << "Die Anzahl einer Sondertilgung muss zwischen 1 und 1200 liegen."
                             << PlanReason::OutOfRange;
    // 25,000 plus 25.00001 % of 100,000 is 50,000.01 €, one cent over half the principal. The
    // error goes to the fees in this row and to the disagio in the next, where it stands alone.
    QTest::newRow("fees and disagio above half")
        << PlanInput(Plan(ok).Fees("25000").Disagio("25.00001")) << "fees" << -1
        << "Gebühren und Disagio dürfen zusammen höchstens die Hälfte des Darlehensbetrags sein."
        << PlanReason::CostsTooHigh;
    QTest::newRow("disagio alone above half")
        << PlanInput(Plan(ok).Disagio("51")) << "disagio" << -1
        << "Gebühren und Disagio dürfen zusammen höchstens die Hälfte des Darlehensbetrags sein."
        << PlanReason::CostsTooHigh;

    // The interest rounds to 416.67. One cent less is too low, while a payment equal to it covers
    // the interest but repays nothing, and that has a reason of its own in the next rows.
    QTest::newRow("payment a cent below the interest") << PlanInput(Plan("100000", "5").Payment("416.66"))
                                                       << "payment" << -1 << low << PlanReason::PaymentTooLow;
    const QString nothing = "Die Rate muss mehr als die Zinsen des ersten Monats (416,67 €) betragen.";
    QTest::newRow("payment equal to the interest") << PlanInput(Plan("100000", "5").Payment("416.67"))
                                                   << "payment" << -1 << nothing << PlanReason::RepaysNothing;
    QTest::newRow("no repayment rate") << PlanInput(Plan("100000", "5").Repayment("0")) << "repayment" << -1
                                       << nothing << PlanReason::RepaysNothing;
    // 100,000 × 5.00001 / 1200 is 416.6675, which rounds to the interest itself. The repayment
    // rate is above 0, so the fault shows only once the payment is in whole cents.
    QTest::newRow("repayment rounds to nothing") << PlanInput(Plan("100000", "5").Repayment("0.00001"))
                                                 << "repayment" << -1 << nothing << PlanReason::RepaysNothing;
    // On 0.10 € both the month's interest and the payment round to 0.00. Such a payment is not
    // below the interest, yet the debt would stay where it is for good.
    QTest::newRow("payment rounds to 0,00")
        << PlanInput(Plan("0.10", "5").Repayment("0.001")) << "repayment" << -1
        << "Die Rate muss mehr als die Zinsen des ersten Monats (0,00 €) betragen."
        << PlanReason::RepaysNothing;
    // The wording changes to the first repaying month, month 4 here, because the payment is not
    // used in the interest-only months before it.
    QTest::newRow("interest only, then nothing repaid")
        << PlanInput(Plan("100000", "5").Payment("416.67").InterestOnly(3)) << "payment" << -1
        << "Die Rate muss mehr als die Zinsen des ersten Tilgungsmonats (416,67 €) betragen."
        << PlanReason::RepaysNothing;
    const QString until1200 = tooLong +
                              " Mit einer Rate von mindestens 83,34 € endet er spätestens nach 1200 "
                              "Monaten.";
    // 1,200 × 83.33 = 99,996 falls 4 € short of the principal, so one more month would be needed;
    // 83.34 is the smallest payment that ends in time.
    QTest::newRow("1201 months") << PlanInput(Plan("100000", "0").Payment("83.33")) << "payment" << -1
                                 << until1200 << PlanReason::TooLong;
    QTest::newRow("1201 months from a repayment rate")
        << PlanInput(Plan("100000", "0").Repayment("0.9999")) << "repayment" << -1 << until1200
        << PlanReason::TooLong;
    // With the special repayment the plan would end in month 1000. The plan without it, needed as
    // the comparison for the saving, would take 2,000 months, and that alone is enough to refuse.
    QTest::newRow("comparison plan without specials too long")
        << PlanInput(Plan("100000", "0").Payment("50").Special("50000", 1)) << "payment" << -1 << until1200
        << PlanReason::TooLong;
    // The amounts named are checked against the reference plan in tooLongNamesTheSmallestPayment.
    QTest::newRow("too long at the follow-up rate")
        << PlanInput(Plan("100000", "1").Payment("300").Fixed(10).FollowInterest("4.9")) << "followInterest"
        << -1 << tooLong + " Mit einer Rate von mindestens 300,27 € endet er spätestens nach 1200 Monaten."
        << PlanReason::TooLong;
    QTest::newRow("too long with the follow-up repayment")
        << PlanInput(Plan("100000", "3").Payment("500").Fixed(10).FollowInterest("6").FollowRepayment("0.01"))
        << "followRepayment" << -1
        << tooLong + " Mit einer Rate von mindestens 326,82 € nach der Zinsbindung endet er spätestens nach "
                     "1200 Monaten."
        << PlanReason::TooLong;
    // No month is left for repaying, so no payment helps and the message must not name one.
    QTest::newRow("too long whatever the payment")
        << PlanInput(Plan("100000", "5").Payment("500").InterestOnly(1200)) << "payment" << -1 << tooLong
        << PlanReason::TooLong;
    // 100 € covers the 83.33 of interest at 1 %, but not the more than 400 € at 5 % from month 13.
    // The fault is therefore put on the follow-up rate and not on the payment.
    QTest::newRow("follow-up rate above the payment")
        << PlanInput(Plan("100000", "1").Payment("100").Fixed(1).FollowInterest("5")) << "followInterest"
        << -1 << low << PlanReason::PaymentTooLow;
    QTest::newRow("follow-up repayment 0")
        << PlanInput(Plan("100000", "1").Payment("500").Fixed(1).FollowRepayment("0")) << "followRepayment"
        << -1 << low << PlanReason::PaymentTooLow;
    // Lowered at 1 % to end in the planned month; the follow-up rate of 30 % then outruns it
    // (with the payment kept, the plan ends).
    QTest::newRow("lowered payment after a rate rise")
        << PlanInput(Plan("100000", "1")
                         .Payment("2000")
                         .Fixed(1)
                         .FollowInterest("30")
                         .Special("50000", 6)
                         .LowerPayment())
        << "effect" << -1
        << "Nach der Zinsbindung deckt die gesenkte Rate (295,27 €) die Zinsen zum Anschlusszins nicht; eine "
           "Anschlusstilgung angeben oder die Wirkung „kürzere Laufzeit“ wählen."
        << PlanReason::LoweredTooLow;
    // The lowered payment still exceeds the interest at 4.35 %, but by too little to end in 1200
    // months, so the reason is LoweredTooLong. In the next row 5 % makes the plan without special
    // repayments longer, which brings the lowered payment down to 258.85, below the interest.
    QTest::newRow("lowered payment too low to end in time")
        << PlanInput(Plan("100000", "2")
                         .Repayment("3")
                         .Fixed(5)
                         .FollowInterest("4.35")
                         .Special("10000", 12)
                         .LowerPayment())
        << "effect" << -1
        << "Nach der Zinsbindung reicht die gesenkte Rate (291,49 €) zum Anschlusszins nicht, um in 1200 "
           "Monaten "
           "zu enden; eine Anschlusstilgung angeben oder die Wirkung „kürzere Laufzeit“ wählen."
        << PlanReason::LoweredTooLong;
    // 505 payments without the special repayment; lowered to 258,85 at 2 %, 5 % after year 5 outruns it.
    QTest::newRow("lowered payment below the follow-up interest")
        << PlanInput(Plan("100000", "2")
                         .Repayment("3")
                         .Fixed(5)
                         .FollowInterest("5")
                         .Special("10000", 12)
                         .LowerPayment())
        << "effect" << -1
        << "Nach der Zinsbindung deckt die gesenkte Rate (258,85 €) die Zinsen zum Anschlusszins nicht; eine "
           "Anschlusstilgung angeben oder die Wirkung „kürzere Laufzeit“ wählen."
        << PlanReason::LoweredTooLow;
}

void TestPlan::errors() {
    QFETCH(PlanInput, plan);
    QFETCH(QString, field);
    QFETCH(int, special);
    QFETCH(QString, message);
    QFETCH(PlanReason, reason);
    try {
        ComputePlan(plan);
        QFAIL("no error");
    } catch (const PlanError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
        QCOMPARE(e.Reason(), reason);
        QCOMPARE(FieldName(e.Field()), field);
        QCOMPARE(e.SpecialIndex(), special);
    }
}

void TestPlan::loweredPaymentIsSmallest() {
    // The error row "lowered payment after a rate rise" is the lowering's: the plan ends without it.
    QCOMPARE(
        ComputePlan(Plan("100000", "1").Payment("2000").Fixed(1).FollowInterest("30").Special("50000", 6))
            .saving.has_value(),
        true);

    // After each special repayment the payment is the smallest that still ends in the planned month:
    // one cent less, run on from there at the same rate, would need a month more.
    const PlanInput in = Plan("250000", "3.5").Payment("1251.56").Special("7500", 12, 12, 10).LowerPayment();
    const PlanResult p = ComputePlan(in);
    const int planned = ComputePlan(Plan("250000", "3.5").Payment("1251.56")).months;
    QCOMPARE(p.months, planned);
    // The ten special repayments fall in months 12 to 120. rows[m] is month m + 1, the first with
    // the new payment, and rows[m - 1] is the month of the special repayment itself.
    for (int m = 12; m <= 120; m += 12) {
        const Cents lowered = p.rows[m].paid;
        QVERIFY2(lowered < p.rows[m - 1].paid, qPrintable(QString::number(m)));
        // The principal of 1 only serves to build the input; it is replaced by the debt after the
        // special repayment. What remains is then a plan of its own with planned - m months to go,
        // 288 after the first one.
        PlanInput rest = Plan("1", "3.5");
        rest.principal = p.rows[m - 1].balance;
        rest.payment = lowered - 1;
        QVERIFY(ComputePlan(rest).months > planned - m);
        rest.payment = lowered;
        QVERIFY(ComputePlan(rest).months <= planned - m);
    }
}

// MinimalPayment against a plain search over every cent from the month's interest up to paying
// off at once, with its own month loop: random balances, rates and terms, and the corners (no
// interest, one month, the longest plan, the largest amounts and rates).
void TestPlan::minimalPaymentMatchesSearch() {
    // Uses the core's MonthInterest rather than the model's, so a difference found here lies in
    // the search for the payment and not in the rounding of the interest.
    auto repays = [](Cents balance, Rate rate, Cents payment, int months) {
        for (int k = 0; k < months; ++k) {
            const Cents z = MonthInterest(balance, rate);
            if (payment >= balance + z)
                return true;
            if (payment <= z)
                return false;
            balance -= payment - z;
        }
        return false;
    };
    auto searched = [&](Cents balance, Rate rate, int months) {
        // A payment equal to the interest repays nothing, and the balance plus its interest pays
        // off in the first month. The answer therefore lies above lo and at most at hi for a term
        // of one month or more, and the loop keeps it there while halving the distance.
        Cents lo = MonthInterest(balance, rate), hi = balance + lo;
        while (hi - lo > 1) {
            const Cents mid = lo + (hi - lo) / 2;
            (repays(balance, rate, mid, months) ? hi : lo) = mid;
        }
        return hi;
    };
    std::mt19937_64 rng(20270104);
    auto pick = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    // The corners: the smallest debts, both sides of 2^33 cents, where MonthRate changes its way
    // of computing, and twice the largest amount of a plan. 100'000'00 is 100,000.00 €, grouped as
    // euros and cents.
    const Cents balances[] = {1, 2, 99, 100'000'00, (Cents{1} << 33) - 1, Cents{1} << 33, 2 * kPlanMaxAmount};
    const std::int64_t rates[] = {0, 1, 3'600'000, kPlanMaxRate.millionths + 6 * Rate::kScale};
    const int terms[] = {1, 2, 360, kPlanMaxMonths};
    for (int n = 0; n < 4000; ++n) {
        // The divisors 8, 7 and 6 differ so that corner values meet ordinary ones as well as each
        // other. All three come together when n is a multiple of 168, which is 24 of the 4,000
        // runs.
        const Cents balance =
            n % 8 == 0 ? balances[pick(0, 6)] : pick(1, n % 3 ? 100'000'000 : kPlanMaxAmount);
        const Rate rate{n % 7 == 0 ? rates[pick(0, 3)]
                                   : pick(0, n % 5 ? 12'000'000 : kPlanMaxRate.millionths)};
        const int months = n % 6 == 0 ? terms[pick(0, 3)] : int(pick(1, n % 2 ? 480 : kPlanMaxMonths));
        const Cents payment = searched(balance, rate, months);
        QCOMPARE(MinimalPayment(balance, rate, months), payment);
        // Three rates at once, this one among two others near it or anywhere.
        const std::array<Rate, 3> rates = {
            Rate{pick(0, rate.millionths)}, rate,
            Rate{n % 4 ? rate.millionths + 2'000'000 : pick(0, kPlanMaxRate.millionths)}};
        // The form for three rates must give the same as one rate alone, whatever stands beside
        // it. The first rate is at most this one; the third is 2 points higher in three of four
        // runs and otherwise drawn from the whole range.
        QCOMPARE(MinimalPayments(balance, rates, months)[1], payment);
        // Here the other two results are searched for as well. As n is then also a multiple of 4,
        // the third rate is one drawn from the whole range, so it may lie below the other two.
        if (n % 16 == 0) {
            const std::array<Cents, 3> each = MinimalPayments(balance, rates, months);
            QCOMPARE(each[0], searched(balance, rates[0], months));
            QCOMPARE(each[2], searched(balance, rates[2], months));
        }
    }
}

// The one-multiplication interest against MonthInterest: at the balances just below a whole
// cent's half, at it and above it (the fraction's excess counts most on the largest balances
// it takes), the ends of its range, and random balances and rates.
void TestPlan::monthRateMatchesMonthInterest() {
    constexpr Cents den = 1200 * Rate::kScale, top = Cents{1} << 33;
    // Compares the two ways for one balance and rate. QFAIL leaves this lambda only, so the loops
    // go on after a difference and can report more.
    auto same = [](Cents balance, Rate rate) {
        const MonthRate fast(rate);
        if (fast(balance) != MonthInterest(balance, rate))
            QFAIL(qPrintable(QString("%1 at %2").arg(balance).arg(rate.millionths)));
    };
    // Below and above where the fast way ends (past it MonthRate takes the slow one).
    for (int bits = 30; bits <= 42; ++bits) {
        // At a rate of one millionth the product is the balance itself, so k × den + t differs
        // from a whole cent by exactly t / den. t = den / 2 is then the tie, with a neighbour on
        // either side, and k runs over the last multiples up to each power of two.
        for (Cents k = (Cents{1} << bits) / den - 2; k <= (Cents{1} << bits) / den; ++k) {
            for (const Cents t : {Cents{0}, Cents{1}, den / 2 - 1, den / 2, den / 2 + 1, den - 1})
                same(k * den + t, Rate{1});
        }
    }
    // A rate of 0 gives no interest. den as a rate is 1,200 % a year, where a month's interest
    // equals the balance, and den - 1 falls just short of it.
    for (const std::int64_t r :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{3'600'000}, kPlanMaxRate.millionths, den - 1, den}) {
        for (Cents b = 0; b < 20'000; ++b) {
            same(b, Rate{r});
            same(top - 10'000 + b, Rate{r});
        }
    }
    std::mt19937_64 rng(20270105);
    for (int n = 0; n < 200'000; ++n) {
        const Cents balance = std::uniform_int_distribution<Cents>(0, n % 4 ? top : 2 * kPlanMaxAmount)(rng);
        same(balance, Rate{std::uniform_int_distribution<std::int64_t>(0, kPlanMaxRate.millionths * 2)(rng)});
    }
}

void TestPlan::paymentEffectWords_data() {
    QTest::addColumn<PlanInput>("plan");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fields"); // the window's two labels and their figures
    QTest::addColumn<QString>("notes");
    const QString method = kPlanMethodNote;

    QTest::newRow("saving, interest-only months still to come")
        << PlanInput(Plan("100000", "4").Repayment("3").InterestOnly(24).Special("10000", 6).LowerPayment())
        << "Ersparnis durch Sondertilgungen"
        << "5.380,07 € Zinsen"
        << "Zinsersparnis durch Sondertilgungen 538007 | Laufzeit kürzer um 0" << method + "\n";
    QTest::newRow("term: shorter") << PlanInput(Plan("250000", "3.5").Payment("1251.56").Special("10000", 12))
                                   << "Ersparnis durch Sondertilgungen"
                                   << "12.566,04 € Zinsen, 18 Monate kürzer"
                                   << "Zinsersparnis durch Sondertilgungen 1256604 | Laufzeit kürzer um 18"
                                   << method + "\n";
    // The saving is negative here, -8066.99 and -70 in figures_data. The wording flips to extra
    // cost and a longer term, the figures are shown positive, and a note explains the cause.
    QTest::newRow("lowered at today's rate, higher follow-up rate")
        << PlanInput(Plan("100000", "2")
                         .Repayment("4")
                         .Fixed(5)
                         .FollowInterest("4")
                         .Special("10000", 12)
                         .LowerPayment())
        << "Mehrkosten trotz Sondertilgungen"
        << "8.066,99 € Mehrzinsen, 70 Monate länger"
        << "Mehrzinsen trotz Sondertilgungen 806699 | Laufzeit länger um 70"
        << method + "\nDie gesenkte Rate ist zum heutigen Sollzins berechnet; der angenommene Anschlusszins "
                    "ist höher, "
                    "darum dauert der Plan länger und kostet mehr Zinsen als ohne Sondertilgungen.\n";
    // Ending in month 157 would take 936.65, more than the payment of 916.67. The payment
    // therefore stays and the plan ends in month 140, 17 earlier. The effect asked for turns into
    // a shorter term, and the note has to say so.
    QTest::newRow("payment not lowered")
        << PlanInput(Plan("100000", "8")
                         .Repayment("3")
                         .Fixed(5)
                         .FollowInterest("2")
                         .Special("10000", 12)
                         .LowerPayment())
        << "Ersparnis durch Sondertilgungen"
        << "5.934,88 € Zinsen, 17 Monate kürzer"
        << "Zinsersparnis durch Sondertilgungen 593488 | Laufzeit kürzer um 17"
        << method +
               " Rate nicht gesenkt: Für das Ende im Monat 157 bräuchte es nach der Sondertilgung im Monat "
               "12 "
               "zu 8 % mindestens 936,65 €, mehr als die Rate von 916,67 €; die Rate bleibt, der Plan endet "
               "früher.\n";
    // Without special repayments there is nothing to name: label and value are empty, and the
    // fields show empty labels with 0.
    QTest::newRow("no special repayments") << PlanInput(Plan("100000", "5").Payment("500")) << ""
                                           << ""
                                           << " 0 |  0" << method + "\n";
}

// One wording of what the special repayments did, for every rendering: never a negative saving.
void TestPlan::paymentEffectWords() {
    QFETCH(PlanInput, plan);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, fields);
    QFETCH(QString, notes);
    const PlanResult p = ComputePlan(plan);
    const SavingWords w = SavingWordsOf(p);
    QCOMPARE(QString::fromStdString(w.label), label);
    const QString text = QString::fromStdString(PlanNotesText(plan, p));
    QCOMPARE(QString::fromStdString((w.label.empty() ? "" : AmountText(w.interest, ',', ".")) + w.suffix),
             value);
    QCOMPARE(QString("%1 %2 | %3 %4")
                 .arg(QString::fromStdString(w.interestLabel))
                 .arg(w.interest)
                 .arg(QString::fromStdString(w.monthsLabel))
                 .arg(w.months),
             fields);
    QCOMPARE(text, notes);
}

void TestPlan::tooLongNamesTheSmallestPayment_data() {
    QTest::addColumn<PlanInput>("plan");
    QTest::newRow("no interest") << PlanInput(Plan("100000", "0").Payment("50"));
    QTest::newRow("interest-only months first")
        << PlanInput(Plan("100000", "0.5").Payment("90").InterestOnly(60));
    QTest::newRow("follow-up rate") << PlanInput(
        Plan("100000", "1").Payment("300").Fixed(10).FollowInterest("4.9"));
    QTest::newRow("follow-up repayment") << PlanInput(
        Plan("100000", "3").Payment("500").Fixed(10).FollowInterest("6").FollowRepayment("0.01"));
}

// The payment a too-long plan names is the smallest that ends within 1200 months: checked against
// the reference, one cent less runs longer.
void TestPlan::tooLongNamesTheSmallestPayment() {
    QFETCH(PlanInput, plan);
    QString message;
    try {
        ComputePlan(plan);
        QFAIL("no error");
    } catch (const PlanError& e) {
        message = QString::fromUtf8(e.what());
        QCOMPARE(e.Reason(), PlanReason::TooLong);
    }
    // Cuts the figure out of the message, between "mindestens " and " €". If no amount is named
    // the text is empty, and the check below fails with the message instead of parsing nothing.
    QString amount = message.section("mindestens ", 1).section(" €", 0, 0);
    QVERIFY2(!amount.isEmpty(), qPrintable(message));
    // Makes a plain number of the German text. The thousands signs must go first, for once the
    // comma has become a point it would be removed with them: "1.234,56" turns into "1234,56" and
    // then "1234.56".
    const Cents named = plantest::Euro(amount.remove('.').replace(',', '.').toLatin1().constData());
    auto ends = [&plan](Cents payment) {
        // With a follow-up repayment the message names the payment after the fixed period, so the
        // plan keeps its first payment and the tried amount takes over afterwards. Otherwise the
        // tried amount is paid from the start.
        const bool after = plan.followRepayment.has_value();
        return model::Run(plan, false, 0, after ? model::FirstPayment(plan) : payment,
                          after ? std::optional<Cents>(payment) : std::nullopt)
            .ok;
    };
    QVERIFY(ends(named));
    QVERIFY(!ends(named - 1));
}

// Random plans against the reference, row by row, and what the effects promise.
void TestPlan::randomPlansFollowTheModel() {
    std::mt19937_64 rng(20261224);
    auto pick = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    int lowered = 0, term = 0;
    for (int n = 0; n < 1500; ++n) {
        PlanInput in;
        in.principal = pick(1000000, 50000000);
        in.interest = Rate{pick(0, 9'000'000)};
        // About half the plans start from a repayment rate of at least 0.5 %, the others from a
        // payment worth the interest plus at least 0.2 % a year, so the first payment does repay
        // something.
        if (pick(0, 1))
            in.repayment = Rate{pick(500'000, 6'000'000)};
        else
            in.payment = ApplyRate(in.principal, Rate{in.interest.millionths + pick(200'000, 6'000'000)}, 12);
        // Half of the plans keep one rate and no follow-up repayment: the promise of effect "payment".
        const bool oneRate = pick(0, 1);
        if (!oneRate) {
            in.fixedYears = int(pick(1, 15));
            if (pick(0, 3))
                in.followInterest = Rate{pick(0, 9'000'000)};
            if (pick(0, 2) == 0)
                in.followRepayment = Rate{pick(500'000, 6'000'000)};
        }
        if (pick(0, 2) == 0)
            in.interestOnlyMonths = int(pick(1, 36));
        // At least one special repayment is drawn for each plan, which is why `saving` can be read
        // further down without asking whether it is set.
        for (int k = int(pick(1, 3)); k > 0; --k) {
            SpecialRepayment sp;
            sp.kind = pick(0, 1) ? SpecialKind::Amount : SpecialKind::Percent;
            sp.amount = pick(1, in.principal / 8);
            sp.percent = Rate{pick(1, 8'000'000)};
            sp.month = int(pick(1, 240));
            if (pick(0, 1)) {
                sp.every = int(pick(1, 24));
                sp.count = int(pick(1, 8));
            }
            in.specials.push_back(sp);
        }
        in.effect = pick(0, 1) ? SpecialEffect::Payment : SpecialEffect::Term;

        const QByteArray where = QByteArray::fromStdString("plan " + std::to_string(n));
        const auto [reference, without] = model::Plan(in);
        std::optional<PlanResult> p;
        try {
            p = ComputePlan(in);
        } catch (const PlanError&) {
        }
        // Core and model must agree on which plans end at all. A plan that both refuse is skipped
        // afterwards, since it has no result to compare.
        QVERIFY2(p.has_value() == reference.ok, where);
        if (!p)
            continue;
        // The summary's computation keeps no rows and gives every figure the same.
        const PlanResult f = ComputePlanFigures(in);
        QVERIFY2(f.rows.empty() && f.years.empty(), where);
        QVERIFY2(f.payment == p->payment && f.months == p->months && f.lastPayment == p->lastPayment &&
                     f.interestTotal == p->interestTotal && f.repaymentTotal == p->repaymentTotal &&
                     f.specialTotal == p->specialTotal && f.paidTotal == p->paidTotal &&
                     f.effectiveRate == p->effectiveRate && f.effectiveRateRoot == p->effectiveRateRoot,
                 where);
        QVERIFY2(f.fixedEnd.has_value() == p->fixedEnd.has_value() &&
                     (!f.fixedEnd || (f.fixedEnd->balance == p->fixedEnd->balance &&
                                      f.fixedEnd->interest == p->fixedEnd->interest)),
                 where);
        QVERIFY2(f.saving->interest == p->saving->interest && f.saving->months == p->saving->months, where);
        QVERIFY2(f.paymentKept.has_value() == p->paymentKept.has_value() &&
                     (!f.paymentKept || (f.paymentKept->needed == p->paymentKept->needed &&
                                         f.paymentKept->count == p->paymentKept->count)),
                 where);
        QVERIFY2(p->rows.size() == reference.rows.size(), where);
        for (std::size_t k = 0; k < p->rows.size(); ++k) {
            const PlanRow &a = p->rows[k], &b = reference.rows[k];
            QVERIFY2(a.interest == b.interest && a.repayment == b.repayment && a.special == b.special &&
                         a.balance == b.balance,
                     where + " month " + QByteArray::number(int(k) + 1));
        }
        const int planned = static_cast<int>(without.rows.size());
        if (in.effect == SpecialEffect::Term) {
            ++term;
            QVERIFY2(p->months <= planned && p->saving->interest >= 0, where);
        } else if (oneRate) {
            // Ends in the planned month, unless a special repayment pays the rest off.
            ++lowered;
            // At one rate the lowered payment is the smallest that ends by the planned month, so
            // the plan ends exactly there, and paymentKept must stay unset. The exception is a
            // special repayment in the last row that clears the debt early.
            QVERIFY2(p->months == planned || p->rows.back().special > 0, where);
            QVERIFY2(!p->paymentKept, where);
        }
    }
    // Of 1,500 plans about 375 are lowered at one rate and 750 use the term effect, less those
    // that do not end. The floors show at once if a change to the draws leaves one branch nearly
    // untested.
    QVERIFY2(lowered > 300 && term > 500, qPrintable(QString("%1 %2").arg(lowered).arg(term)));
}

void TestPlan::calendarYears() {
    // From 11/2027 the first calendar year has two payments.
    const PlanResult p = ComputePlan(Plan("100000", "5").Payment("500").First(2027, 11).Special("2000", 3));
    QCOMPARE(p.years.front().year, 2027);
    QCOMPARE(p.years.front().firstMonth, 1);
    QCOMPARE(p.years.front().lastMonth, 2);
    QCOMPARE(Amount(p.years.front().interest), "832.99");
    QCOMPARE(Amount(p.years.front().balance), Amount(p.rows[1].balance));
    QCOMPARE(p.years[1].year, 2028);
    QCOMPARE(p.years[1].firstMonth, 3);
    // Two months of 2027 plus twelve of 2028. The special repayment of month 3 is made in 01/2028
    // and so belongs to this second year.
    QCOMPARE(p.years[1].lastMonth, 14);
    QCOMPARE(Amount(p.years[1].special), "2000.00");
    QCOMPARE(p.years.back().lastMonth, p.months);
    QCOMPARE(p.years.back().year, PaymentMonth({2027, 11}, p.months).year);
    QCOMPARE(QString::fromStdString(MonthLabel(p, 1)), "11/2027");
    QCOMPARE(QString::fromStdString(MonthLabel(p, 3)), "01/2028");
    QCOMPARE(QString::fromStdString(MonthLabel(p, 14)), "12/2028");

    Cents interest = 0, repayment = 0, special = 0, paid = 0;
    for (const PlanYear& y : p.years) {
        interest += y.interest;
        repayment += y.repayment;
        special += y.special;
        paid += y.paid;
    }
    QCOMPARE(interest, p.interestTotal);
    QCOMPARE(repayment, p.repaymentTotal);
    QCOMPARE(special, p.specialTotal);
    // A year's `paid` holds the regular payments alone, while paidTotal also contains the special
    // repayments, so these are added before comparing.
    QCOMPARE(paid + special, p.paidTotal);
}

void TestPlan::loanYears() {
    const PlanResult p = ComputePlan(Plan("100000", "5").Payment("500"));
    // Without a date for the first payment the years are blocks of twelve payments: 35 full ones
    // are 420 months, so the 36th begins with month 421 and holds the last 11.
    QCOMPARE(int(p.years.size()), 36);
    QCOMPARE(p.years[0].year, 1);
    QCOMPARE(p.years[0].lastMonth, 12);
    QCOMPARE(p.years[35].firstMonth, 421);
    QCOMPARE(p.years[35].lastMonth, 431);
    QCOMPARE(QString::fromStdString(MonthLabel(p, 431)), "431");
    const PlanSums first = SumMonths(p, 12);
    QCOMPARE(first.interest, p.years[0].interest);
    QCOMPARE(first.balance, p.years[0].balance);
    // A number of months past the end is cut to the plan's length, and 0 months give the balance
    // before the first payment.
    QCOMPARE(SumMonths(p, 5000).months, 431);
    QCOMPARE(SumMonths(p, 0).balance, p.rows[0].balanceBefore);
    QCOMPARE(QString::fromStdString(DurationText(431)), "35 Jahre, 11 Monate");
    QCOMPARE(QString::fromStdString(DurationText(12)), "1 Jahr");
    QCOMPARE(QString::fromStdString(DurationText(1)), "1 Monat");
    QCOMPARE(QString::fromStdString(DurationText(13)), "1 Jahr, 1 Monat");
}

void TestPlan::csv() {
    const PlanResult p = ComputePlan(Plan("1200", "6").Payment("400").First(2027, 11).Special("100.5", 2));
    // The year 2027 sums two months: interest 6.00 + 4.03 = 10.03, repayment 394.00 + 395.97 =
    // 789.97. The payments of 800.00 leave out the special repayment of 100.50, which has a column
    // of its own.
    QCOMPARE(QString::fromStdString(YearTableCsv(p)), "Jahr;Zinsen;Tilgung;Sondertilgung;Raten;Restschuld\r\n"
                                                      "2027;10,03;789,97;100,50;800,00;309,53\r\n"
                                                      "2028;1,55;309,53;0,00;311,08;0,00\r\n");
    // The second argument sets the decimal sign; without it the comma is used, as in the undated
    // table below. The semicolon separates the fields in both forms, and no thousands sign is
    // written.
    QCOMPARE(QString::fromStdString(MonthTableCsv(p, '.')),
             "Monat;Restschuld vorher;Rate;Zinsen;Tilgung;Sondertilgung;Restschuld\r\n"
             "11/2027;1200.00;400.00;6.00;394.00;0.00;806.00\r\n"
             "12/2027;806.00;400.00;4.03;395.97;100.50;309.53\r\n"
             "01/2028;309.53;311.08;1.55;309.53;0.00;0.00\r\n");
    const PlanResult undated = ComputePlan(Plan("1200", "0").Payment("600"));
    QCOMPARE(QString::fromStdString(MonthTableCsv(undated)),
             "Monat;Restschuld vorher;Rate;Zinsen;Tilgung;Sondertilgung;Restschuld\r\n"
             "1;1200,00;600,00;0,00;600,00;0,00;600,00\r\n"
             "2;600,00;600,00;0,00;600,00;0,00;0,00\r\n");
}

void TestPlan::randomPlansAddUp() {
    // Random plans of every kind: whatever the inputs, a plan adds up to the cent.
    std::mt19937_64 rng(20271101);
    auto pick = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    int computed = 0;
    for (int n = 0; n < 3000; ++n) {
        PlanInput in;
        in.principal = pick(1, 4) == 1 ? pick(1, 100000) : pick(1000000, 100000000);
        in.interest = Rate{pick(0, 12'000'000)};
        // Both ways may draw a payment that repays too little, such as from a repayment rate of 0
        // or a payment of one cent. Those plans must fail with one of the reasons listed in the
        // catch below.
        if (pick(0, 1))
            in.repayment = Rate{pick(0, 10'000'000)};
        else
            in.payment = pick(1, in.principal / 20 + 1);
        if (pick(0, 1))
            in.firstPayment = YearMonth{int(pick(1900, 2499)), int(pick(1, 12))};
        if (pick(0, 1)) {
            in.fixedYears = int(pick(1, 30));
            if (pick(0, 1))
                in.followInterest = Rate{pick(0, 12'000'000)};
            if (pick(0, 1))
                in.followRepayment = Rate{pick(0, 8'000'000)};
        }
        if (pick(0, 3) == 0)
            in.interestOnlyMonths = int(pick(1, 60));
        for (int k = int(pick(0, 3)); k > 0; --k) {
            SpecialRepayment sp;
            if (pick(0, 1)) {
                sp.kind = SpecialKind::Amount;
                sp.amount = pick(1, in.principal / 5 + 1);
            } else {
                sp.kind = SpecialKind::Percent;
                sp.percent = Rate{pick(1, 10'000'000)};
            }
            sp.month = int(pick(1, 400));
            if (pick(0, 1)) {
                sp.every = int(pick(1, 24));
                sp.count = int(pick(1, 40));
            }
            in.specials.push_back(sp);
        }
        in.effect = pick(0, 1) ? SpecialEffect::Payment : SpecialEffect::Term;
        // The fees stay at a quarter of the principal or less, within the half that is allowed, so
        // they cannot cause a refusal. That keeps the list of reasons accepted below complete.
        if (pick(0, 3) == 0)
            in.fees = pick(0, in.principal / 4);

        PlanResult p;
        try {
            p = ComputePlan(in);
        } catch (const PlanError& e) {
            // Random inputs in range: only a plan that does not end can fail.
            const PlanReason r = e.Reason();
            QVERIFY2(r == PlanReason::PaymentTooLow || r == PlanReason::TooLong ||
                         r == PlanReason::RepaysNothing || r == PlanReason::LoweredTooLow ||
                         r == PlanReason::LoweredTooLong,
                     e.what());
            continue;
        }
        ++computed;
        const QByteArray where = QByteArray::fromStdString("plan " + std::to_string(n));
        QVERIFY2(p.months >= 1 && p.months <= kPlanMaxMonths, where);
        QCOMPARE(int(p.rows.size()), p.months);
        Cents interest = 0, repayment = 0, special = 0, paid = 0, before = in.principal;
        for (const PlanRow& r : p.rows) {
            QVERIFY2(r.balanceBefore == before, where);
            QVERIFY2(r.balanceBefore - r.repayment - r.special == r.balance, where);
            QVERIFY2(r.paid == r.interest + r.repayment, where);
            QVERIFY2(r.repayment >= 0 && r.special >= 0 && r.balance >= 0, where);
            QVERIFY2(r.month <= in.interestOnlyMonths || r.repayment > 0, where);
            before = r.balance;
            interest += r.interest;
            repayment += r.repayment;
            special += r.special;
            paid += r.paid;
        }
        QVERIFY2(p.rows.back().balance == 0, where);
        QVERIFY2(interest == p.interestTotal && repayment == p.repaymentTotal && special == p.specialTotal,
                 where);
        // Since the balance ends at 0, the whole principal has been repaid, so what was paid in
        // total is the principal and the interest. The fees are not part of it.
        QVERIFY2(p.paidTotal == in.principal + p.interestTotal, where);
        QVERIFY2(p.paidTotal == paid + special, where);
        Cents yi = 0, yr = 0, ys = 0, yp = 0;
        int lastMonth = 0;
        for (const PlanYear& y : p.years) {
            // The years must follow one another without a gap or an overlap and, as checked after
            // the loop, end with the plan's last month. Each month is then counted in exactly one
            // year.
            QVERIFY2(y.firstMonth == lastMonth + 1 && y.lastMonth >= y.firstMonth, where);
            QVERIFY2(y.balance == p.rows[y.lastMonth - 1].balance, where);
            lastMonth = y.lastMonth;
            yi += y.interest;
            yr += y.repayment;
            ys += y.special;
            yp += y.paid;
        }
        QVERIFY2(lastMonth == p.months, where);
        QVERIFY2(yi == p.interestTotal && yr == p.repaymentTotal && ys == p.specialTotal && yp == paid,
                 where);
        QVERIFY2(p.saving.has_value() == !in.specials.empty(), where);
        // Interest grows with the debt: special repayments never cost interest.
        if (p.saving && in.effect == SpecialEffect::Term)
            QVERIFY2(p.saving->interest >= 0 && p.saving->months >= 0, where);
        if (p.effectiveRate)
            QVERIFY2(*p.effectiveRate >= 0, where);
    }
    // The draw must give mostly plans that can be computed, or it tests little.
    QVERIFY2(computed > 1500, qPrintable(QString::number(computed)));
}

QTEST_APPLESS_MAIN(TestPlan)
#include "tst_plan.moc"

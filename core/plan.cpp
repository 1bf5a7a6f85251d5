#include "core/plan.h"

#include "core/construction.h"
#include "core/effrate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace valtrin {

namespace {

[[noreturn]] void Fail(PlanField field, int special = -1) {
    throw PlanError(field, PlanReason::OutOfRange, PlanRangeMessage(field), special);
}

bool InRange(Rate r, Rate lo, Rate hi) {
    return r >= lo && r <= hi;
}

constexpr Rate kZeroRate{0};

// Several special repayments due in one month add up; the sum only has to reach the balance.
Cents SaturatingAdd(Cents a, Cents b) {
    return std::min(a + b, 2 * kPlanMaxAmount);
}

// What one run of the months needs besides the input.
struct RunSetup {
    Cents payment = 0;
    int fixedEnd = 0; // month, 0 for none
    Rate followRate;
    const Cents* due = nullptr; // special repayments by month (index 1 to 1200), or none
    int plannedEnd = 0;         // effect "payment": the end month without specials
    PlanField paymentField = PlanField::Payment;
    int grantMonth = 0; // 0: no grant
    Cents grantAmount = 0;
};

// How a run of the months ended.
enum class Ending {
    Paid,
    TooLow,        // a month's payment did not cover its interest
    RepaysNothing, // the first month that repays gets exactly its interest
    LoweredTooLow, // a lowered payment below the follow-up rate's interest
    LoweredTooLong,
    TooLong,
};

struct RunTotals {
    int months = 0; // the last month; for a run that does not end, the month it failed in
    Cents interest = 0;
    Cents repayment = 0;
    Cents special = 0;
    Cents fixedBalance = 0; // after the last month of the fixed-rate period, when reached
    Cents fixedInterest = 0;
    Cents payment = 0;        // for a run that does not end: the payment then
    Cents failedInterest = 0; // and the interest of the month it failed in
    Cents lastPaid = 0;       // the regular payment of the last month, for a run that ends
    Cents grant = 0;
    Ending ending = Ending::Paid;
};

// The input that makes the payment too low in a month.
PlanField PaymentCause(const PlanInput& in, const RunSetup& s, int month) {
    if (s.fixedEnd > 0 && month > s.fixedEnd) {
        if (in.followRepayment)
            return PlanField::FollowRepayment;
        if (in.followInterest)
            return PlanField::FollowInterest;
    }
    return s.paymentField;
}

// Whether `payment` pays off `balance` within `months` months at a constant rate.
bool RepaysWithin(Cents balance, Rate rate, Cents payment, int months) {
    for (int k = 0; k < months; ++k) {
        const Cents z = MonthInterest(balance, rate);
        if (payment >= balance + z)
            return true;
        const Cents t = payment - z;
        if (t <= 0)
            return false;
        balance -= t;
    }
    return false;
}

// Which of the payments first to first + 3 pay off `balance` within `months` months (bit k for
// first + k): one pass over the months for all four side by side, as each month waits on the one
// before (four plain variables: in an array the compiler keeps them in memory). Until the highest
// payment repays or the lowest fails, all four repay part (more payment, less debt, less
// interest); each finishes alone from there.
constexpr int kTried = 4;
template <class Interest>
unsigned RepaysEachWithin(Cents balance, Rate rate, Interest interest, Cents first, int months) {
    Cents b0 = balance, b1 = balance, b2 = balance, b3 = balance;
    int k = 0;
    for (; k < months; ++k) {
        const Cents z0 = interest(b0), z1 = interest(b1), z2 = interest(b2), z3 = interest(b3);
        if (first + 3 >= b3 + z3 || first <= z0)
            break;
        b0 -= first - z0;
        b1 -= first + 1 - z1;
        b2 -= first + 2 - z2;
        b3 -= first + 3 - z3;
    }
    const int rest = months - k;
    return unsigned(RepaysWithin(b0, rate, first, rest)) |
           unsigned(RepaysWithin(b1, rate, first + 1, rest)) << 1 |
           unsigned(RepaysWithin(b2, rate, first + 2, rest)) << 2 |
           unsigned(RepaysWithin(b3, rate, first + 3, rest)) << 3;
}

unsigned RepaysEachWithin(Cents balance, Rate rate, Cents first, int months) {
    // The balances only fall in the joint pass: where the first fits, all do.
    const MonthRate interest(rate);
    if (interest.Fits(balance))
        return RepaysEachWithin(
            balance, rate, [&interest](Cents b) { return interest.Fast(b); }, first, months);
    return RepaysEachWithin(
        balance, rate, [rate](Cents b) { return MonthInterest(b, rate); }, first, months);
}

} // namespace

// The smallest payment differs from the annuity formula's by at most half a cent either way: each
// month's interest is rounded by at most half a cent, and those roundings weigh on the payment as
// the months do. So it is one of the two cents below the formula's payment rounded up, that cent or
// the one above, all tried in one pass (a cent to spare for the formula's own rounding); where that
// pass cannot decide, the search over cents does, exactly, by the month rules of the plan.
// Repaying is monotone in the payment.
namespace {

// The first of the cents tried, `tried` of them from it up, for the smallest payment: a cent or
// two below the annuity formula's, within what can be paid at all.
struct Bracket {
    Cents lo, hi; // never enough, always enough
    Cents first;
};
Bracket BracketOf(Cents balance, Rate rate, int months, int below, int tried) {
    Bracket b;
    b.lo = MonthInterest(balance, rate); // never enough: nothing repaid
    b.hi = balance + b.lo;               // always enough: paid off at once
    const double i = static_cast<double>(rate.millionths) / (1200.0 * Rate::kScale);
    const double estimate =
        i == 0 ? static_cast<double>(balance) / months : balance * i / -std::expm1(-months * std::log1p(i));
    const Cents guess = std::isfinite(estimate) && estimate < static_cast<double>(b.hi)
                            ? static_cast<Cents>(std::ceil(estimate))
                            : b.hi;
    b.first = std::clamp(guess - below, b.lo + 1, std::max(b.lo + 1, b.hi - (tried - 1)));
    return b;
}

// The answer from which of the cents tried repay (bit k for first + k); where none or the first
// already does, the search over cents goes on beyond them.
Cents Settled(Cents balance, Rate rate, int months, Bracket b, unsigned repays, int tried) {
    if (repays & 1)
        b.hi = b.first;
    else if (repays)
        return b.first + __builtin_ctz(repays);
    else
        b.lo = b.first + tried - 1;
    while (b.hi - b.lo > 1) {
        const Cents mid = b.lo + (b.hi - b.lo) / 2;
        (RepaysWithin(balance, rate, mid, months) ? b.hi : b.lo) = mid;
    }
    return b.hi;
}

} // namespace

Cents MinimalPayment(Cents balance, Rate rate, int months) {
    const Bracket b = BracketOf(balance, rate, months, 2, kTried);
    return Settled(balance, rate, months, b, RepaysEachWithin(balance, rate, b.first, months), kTried);
}

// The formula's payment rounded up is the answer almost always, and the cent below it most of the
// rest: those two for each rate, six months side by side, cost less than one rate's four. Where
// neither is shown to be the answer (the lower repays, or neither does), MinimalPayment decides.
std::array<Cents, 3> MinimalPayments(Cents balance, const std::array<Rate, 3>& rates, int months) {
    std::array<Cents, 3> out;
    const std::array<MonthRate, 3> r = {MonthRate(rates[0]), MonthRate(rates[1]), MonthRate(rates[2])};
    if (months < 1 || !r[0].Fits(balance) || !r[1].Fits(balance) || !r[2].Fits(balance)) {
        for (std::size_t k = 0; k < 3; ++k)
            out[k] = MinimalPayment(balance, rates[k], months);
        return out;
    }
    std::array<Cents, 3> p;
    for (std::size_t j = 0; j < 3; ++j)
        p[j] = BracketOf(balance, rates[j], months, 1, 2).first;
    // One rate's balances under its two payments; a month of them, false where the joint pass
    // ends (the higher payment repays, or the lower no longer covers the interest).
    struct Side {
        Cents low, high;
    };
    const auto month = [](Side& s, const MonthRate& rate, Cents pay) {
        const Cents zl = rate.Fast(s.low), zh = rate.Fast(s.high);
        if (pay + 1 >= s.high + zh || pay <= zl)
            return false;
        s.low -= pay - zl;
        s.high -= pay + 1 - zh;
        return true;
    };
    Side s0{balance, balance}, s1 = s0, s2 = s0;
    int k = 0;
    // All three move on only together: their months stay the same.
    for (; k < months; ++k) {
        Side n0 = s0, n1 = s1, n2 = s2;
        if (!(month(n0, r[0], p[0]) & month(n1, r[1], p[1]) & month(n2, r[2], p[2])))
            break;
        s0 = n0;
        s1 = n1;
        s2 = n2;
    }
    const std::array<Side, 3> left = {s0, s1, s2};
    for (std::size_t j = 0; j < 3; ++j) {
        const bool lower = RepaysWithin(left[j].low, rates[j], p[j], months - k);
        const bool higher = RepaysWithin(left[j].high, rates[j], p[j] + 1, months - k);
        out[j] = !lower && higher ? p[j] + 1 : MinimalPayment(balance, rates[j], months);
    }
    return out;
}

namespace {

std::string Euro(Cents c) {
    return AmountText(c, ',', ".") + " €";
}

std::string MaxMonths() {
    return std::to_string(kPlanMaxMonths);
}

// The months of one plan. Rows are kept only when asked for, or else each month's flow for the
// effective rate (what was paid, negative; index 1 is the first month); `kept` gets the special
// repayments after which a payment could not be lowered. Never throws: the halving in TooLongError runs
// this some thirty times over 1200 months, and an exception per try would cost more than the run.
RunTotals RunMonths(const PlanInput& in, const RunSetup& s, std::vector<PlanRow>* rows,
                    std::optional<PaymentKept>* kept = nullptr, double* flows = nullptr) {
    // Read once: the rows written below could alias the input for the compiler.
    const int interestOnly = in.interestOnlyMonths;
    const int fixedEnd = s.fixedEnd;
    const Rate fixedRate = in.interest, followRate = s.followRate;
    // Each month waits on its interest: one multiplication instead of two (MonthRate).
    const MonthRate fixedMonth(fixedRate), followMonth(followRate);
    const Cents* due = s.due;
    const bool lowers = in.effect == SpecialEffect::Payment;
    const std::optional<Rate> followRepayment = in.followRepayment;
    Cents balance = in.principal;
    Cents payment = s.payment;
    bool lowered = false; // the payment now is one lowered by a special repayment
    RunTotals t;
    for (int m = 1; m <= kPlanMaxMonths; ++m) {
        const Cents before = balance;
        const Cents interest = (fixedEnd > 0 && m > fixedEnd ? followMonth : fixedMonth)(balance);
        Cents repayment, paid;
        if (m <= interestOnly) {
            repayment = 0;
            paid = interest;
        } else if (payment >= balance + interest) {
            repayment = balance;
            paid = balance + interest;
        } else {
            repayment = payment - interest;
            if (repayment <= 0) {
                t.months = m;
                t.payment = payment;
                t.failedInterest = interest;
                // Exactly the interest in the first month that repays: the payment is too low, but
                // not below the interest.
                t.ending = lowered && fixedEnd > 0 && m > fixedEnd   ? Ending::LoweredTooLow
                           : repayment == 0 && m == interestOnly + 1 ? Ending::RepaysNothing
                                                                     : Ending::TooLow;
                return t;
            }
            paid = payment;
        }
        balance -= repayment;
        Cents special = 0;
        if (due) {
            special = std::min(due[m], balance);
            balance -= special;
        }
        Cents grant = 0;
        if (m == s.grantMonth) {
            grant = std::min(s.grantAmount, balance);
            balance -= grant;
            t.grant = grant;
        }
        t.interest += interest;
        t.repayment += repayment;
        t.special += special;
        if (rows) {
            // Field by field into the vector: a row built beside it and copied in costs a stall.
            PlanRow& row = rows->emplace_back();
            row.month = m;
            row.balanceBefore = before;
            row.interest = interest;
            row.repayment = repayment;
            row.paid = paid;
            row.special = special;
            row.grant = grant;
            row.balance = balance;
        }
        if (flows) // the lender's view: the grant counts as paid
            flows[m] = -static_cast<double>(paid + special + grant);
        if (m == fixedEnd) {
            t.fixedBalance = balance;
            t.fixedInterest = t.interest;
        }
        if (balance == 0) {
            t.months = m;
            t.lastPaid = paid;
            return t;
        }
        // Months still interest-only repay nothing: the lowered payment is an annuity from the
        // first month that repays to the planned end.
        const int repaidFrom = std::max(m, interestOnly);
        if (lowers && special > 0 && repaidFrom < s.plannedEnd) {
            const Rate next = fixedEnd > 0 && m + 1 > fixedEnd ? followRate : fixedRate;
            const Cents needed = MinimalPayment(balance, next, s.plannedEnd - repaidFrom);
            // Never raised: the effect is a lower payment.
            if (needed < payment) {
                payment = needed;
                lowered = true;
            } else if (kept && needed > payment) {
                if (*kept)
                    ++(*kept)->count;
                else
                    *kept = PaymentKept{m, s.plannedEnd, next, payment, needed, 1};
            }
        }
        if (m == fixedEnd && followRepayment) {
            payment = ApplyRate(balance, Rate{followRate.millionths + followRepayment->millionths}, 12);
            lowered = false;
        }
    }
    t.months = kPlanMaxMonths;
    t.payment = payment;
    t.ending = lowered && fixedEnd > 0 ? Ending::LoweredTooLong : Ending::TooLong;
    return t;
}

bool EndsInTime(const PlanInput& in, const RunSetup& s) {
    return RunMonths(in, s, nullptr).ending == Ending::Paid;
}

// The too-long message with the smallest payment that ends within the longest plan, for the plan
// without special repayments (with them, under effect "term", it ends no later). With a follow-up
// repayment the payment after the fixed period decides; else the one payment of the whole plan.
PlanError TooLongError(const PlanInput& in, RunSetup s, PlanField field) {
    s.due = nullptr;
    std::string message = "Der Plan hätte mehr als " + MaxMonths() + " Monate.";
    if (field == PlanField::FollowRepayment) {
        // The run that was too long, its rows kept: the debt at the end of the fixed period.
        std::vector<PlanRow> rows;
        rows.reserve(kPlanMaxMonths);
        RunMonths(in, s, &rows);
        if (static_cast<int>(rows.size()) >= s.fixedEnd) {
            const Cents needed =
                MinimalPayment(rows[s.fixedEnd - 1].balance, s.followRate, kPlanMaxMonths - s.fixedEnd);
            message += " Mit einer Rate von mindestens " + Euro(needed) +
                       " nach der Zinsbindung endet er spätestens nach " + MaxMonths() + " Monaten.";
        }
        return PlanError(field, PlanReason::TooLong, message);
    }
    // More payment never makes a plan longer: the smallest one that ends in time, by halving.
    const Rate highest = std::max(in.interest, s.followRate);
    Cents lo = s.payment, hi = in.principal + MonthInterest(in.principal, highest);
    s.payment = hi;
    if (hi > lo && EndsInTime(in, s)) {
        while (hi - lo > 1) {
            s.payment = lo + (hi - lo) / 2;
            (EndsInTime(in, s) ? hi : lo) = s.payment;
        }
        message += " Mit einer Rate von mindestens " + Euro(hi) + " endet er spätestens nach " + MaxMonths() +
                   " Monaten.";
    }
    return PlanError(field, PlanReason::TooLong, message);
}

// What a lowered payment that the follow-up rate outruns can do instead.
constexpr const char* kOtherWay = "eine Anschlusstilgung angeben oder die Wirkung „kürzere Laufzeit“ wählen.";

// RunMonths, and the error of a run that does not end.
RunTotals Run(const PlanInput& in, const RunSetup& s, std::vector<PlanRow>* rows,
              std::optional<PaymentKept>* kept = nullptr, double* flows = nullptr) {
    const RunTotals t = RunMonths(in, s, rows, kept, flows);
    switch (t.ending) {
    case Ending::Paid:
        return t;
    case Ending::LoweredTooLow:
        throw PlanError(PlanField::Effect, PlanReason::LoweredTooLow,
                        "Nach der Zinsbindung deckt die gesenkte Rate (" + Euro(t.payment) +
                            ") die Zinsen zum Anschlusszins nicht; " + kOtherWay);
    case Ending::RepaysNothing:
        throw PlanError(PaymentCause(in, s, t.months), PlanReason::RepaysNothing,
                        std::string("Die Rate muss mehr als die Zinsen des ersten") +
                            (in.interestOnlyMonths > 0 ? " Tilgungsmonats (" : " Monats (") +
                            Euro(t.failedInterest) + ") betragen.");
    case Ending::TooLow:
        throw PlanError(PaymentCause(in, s, t.months), PlanReason::PaymentTooLow,
                        "Die Rate deckt die Zinsen nicht.");
    case Ending::LoweredTooLong:
        throw PlanError(PlanField::Effect, PlanReason::LoweredTooLong,
                        "Nach der Zinsbindung reicht die gesenkte Rate (" + Euro(t.payment) +
                            ") zum Anschlusszins nicht, um in " + MaxMonths() + " Monaten zu enden; " +
                            kOtherWay);
    case Ending::TooLong:
        break;
    }
    throw TooLongError(in, s, PaymentCause(in, s, kPlanMaxMonths));
}

} // namespace

std::vector<PlanYear> YearsOf(std::span<const PlanRow> rows, std::optional<YearMonth> firstPayment) {
    std::vector<PlanYear> years;
    if (rows.empty())
        return years;
    years.reserve(rows.back().month / 12 + 2);
    // The year at hand is summed in locals and added when the next begins; its payment numbers
    // tell when that is, without a division per row.
    const int first = firstPayment ? firstPayment->year * 12 + (firstPayment->month - 1) : 12;
    int year = 0, firstMonth = 0, lastMonth = 0, from = 1, to = 0;
    Cents interest = 0, repayment = 0, special = 0, paid = 0, balance = 0, grant = 0;
    for (const PlanRow& row : rows) {
        if (row.month < from || row.month > to) {
            if (&row != &rows.front())
                years.push_back(
                    {year, firstMonth, lastMonth, interest, repayment, special, paid, balance, grant});
            const int index = first + row.month - 1;
            year = index / 12;
            from = row.month - index % 12;
            to = from + 11;
            firstMonth = row.month;
            interest = repayment = special = paid = grant = 0;
        }
        lastMonth = row.month;
        interest += row.interest;
        repayment += row.repayment;
        special += row.special;
        paid += row.paid;
        grant += row.grant;
        balance = row.balance;
    }
    years.push_back({year, firstMonth, lastMonth, interest, repayment, special, paid, balance, grant});
    return years;
}

namespace {

// From the plan's rows, or from the flows its run wrote (RunMonths) when it kept none.
void EffectiveRateOf(const PlanInput& in, PlanResult& plan, double* runFlows) {
    const Cents payout = in.principal - in.fees - PercentOf(in.principal, in.disagio);
    // With a fixed-rate period the plan outlasts, the debt left at its end counts as repaid then.
    const bool cut = plan.fixedEnd && plan.months > plan.fixedEnd->month;
    const int last = cut ? plan.fixedEnd->month : plan.months;
    std::array<double, kPlanMaxMonths + 1> own;
    double* const flows = runFlows ? runFlows : own.data();
    flows[0] = static_cast<double>(payout);
    if (!runFlows) {
        for (int m = 1; m <= last; ++m) {
            const PlanRow& row = plan.rows[m - 1];
            flows[m] = -static_cast<double>(row.paid + row.special + row.grant);
        }
    }
    if (cut)
        flows[last] -= static_cast<double>(plan.fixedEnd->balance);
    const RateRoot root = SolveMonthlyEffectiveRate(std::span<const double>(flows, last + 1));
    if (root.kind == RateRoot::Kind::Found) {
        plan.effectiveRateRoot = root.percent;
        plan.effectiveRate = RoundRateHundredths(root.percent);
    }
    if (plan.grant) {
        // The borrower's view: the grant is the lender's money, not a payment.
        if (plan.grant->month <= last)
            flows[plan.grant->month] += static_cast<double>(plan.grant->amount);
        const RateRoot after = SolveMonthlyEffectiveRate(std::span<const double>(flows, last + 1));
        if (after.kind == RateRoot::Kind::Found)
            plan.effectiveRateAfterGrant = RoundRateHundredths(after.percent);
    }
}

} // namespace

YearMonth PaymentMonth(YearMonth first, int payment) {
    const int index = first.year * 12 + (first.month - 1) + (payment - 1);
    return {index / 12, index % 12 + 1};
}

namespace {

// "Der Sollzins muss zwischen 0 und 100 liegen."
std::string Between(std::string_view subject, const std::string& lo, const std::string& hi,
                    std::string_view unit = {}) {
    return std::string(subject) + " zwischen " + lo + " und " + hi + std::string(unit) + " liegen.";
}

} // namespace

std::string MaxAmountText() {
    return ScaledText(kPlanMaxAmount / 100, 0, ',', ".");
}

std::string PlanRangeMessage(PlanField field) {
    const std::string cent = AmountText(1, ','), amount = MaxAmountText();
    const std::string rate = RateText(kPlanMaxRate, ','), months = MaxMonths();
    switch (field) {
    case PlanField::Principal:
        return Between("Der Darlehensbetrag muss", cent, amount);
    case PlanField::Interest:
        return Between("Der Sollzins muss", "0", rate);
    case PlanField::Repayment:
        return Between("Die anfängliche Tilgung muss", "0", rate);
    case PlanField::Payment:
        return Between("Die Rate muss", cent, amount);
    case PlanField::FirstPayment:
        return "Die erste Rate muss in einem Monat der Jahre " + std::to_string(kPlanFirstYear) + " bis " +
               std::to_string(kPlanLastYear) + " liegen.";
    case PlanField::FixedYears:
        // 0 is the plan without a fixed-rate period, as the window's hint says.
        return "Die Zinsbindung muss zwischen 0 und " + std::to_string(kPlanMaxFixedYears) +
               " Jahren liegen (0 = keine Zinsbindung).";
    case PlanField::FollowInterest:
        return Between("Der Anschlusszins muss", "0", rate);
    case PlanField::FollowRepayment:
        return Between("Die Anschlusstilgung muss", "0", rate);
    case PlanField::InterestOnlyMonths:
        return Between("Die tilgungsfreien Monate müssen", "0", months);
    case PlanField::SpecialAmount:
        return Between("Der Betrag einer Sondertilgung muss", cent, amount);
    case PlanField::SpecialPercent:
        return "Der Anteil einer Sondertilgung muss größer als 0 und höchstens " + rate + " sein.";
    case PlanField::SpecialMonth:
        return Between("Der Monat einer Sondertilgung muss", "1", months);
    case PlanField::SpecialEvery:
        return Between("Der Abstand einer Sondertilgung muss", "1", months, " Monaten");
    case PlanField::SpecialCount:
        return Between("Die Anzahl einer Sondertilgung muss", "1", months);
    case PlanField::Effect:
        return "Die Wirkung der Sondertilgungen ist unbekannt.";
    case PlanField::Fees:
        return Between("Die Bearbeitungsgebühr muss", "0", amount);
    case PlanField::Disagio:
        return Between("Das Disagio muss", "0", rate);
    case PlanField::TermYears:
        return Between("Die Laufzeit muss", "1", std::to_string(kPlanMaxTermYears), " Jahren");
    case PlanField::GrantPercent:
        return "Der Tilgungszuschuss muss größer als 0 und höchstens 50 % sein.";
    case PlanField::GrantMonth:
        return Between("Der Monat des Tilgungszuschusses muss", "1", std::to_string(kPlanMaxMonths));
    case PlanField::Payouts:
    case PlanField::PayoutDate:
    case PlanField::PayoutAmount:
    case PlanField::PayoutPercent:
    case PlanField::ContractDate:
    case PlanField::CommitmentPercent:
    case PlanField::CommitmentFreeMonths:
        return DatedRangeMessage(field);
    }
    return "Ungültige Eingabe.";
}

bool FirstPaymentInRange(YearMonth m) {
    return m.year >= kPlanFirstYear && m.year <= kPlanLastYear && m.month >= 1 && m.month <= 12;
}

Cents TermPayment(const PlanInput& in) {
    // The interest-only months count within the term.
    return MinimalPayment(in.principal, in.interest, 12 * in.termYears.value_or(0) - in.interestOnlyMonths);
}

void ValidatePlan(const PlanInput& in) {
    if (in.principal < 1 || in.principal > kPlanMaxAmount)
        Fail(PlanField::Principal);
    if (!InRange(in.interest, kZeroRate, kPlanMaxRate))
        Fail(PlanField::Interest);
    if (in.repayment.has_value() + in.payment.has_value() + in.termYears.has_value() != 1)
        throw PlanError(in.termYears ? PlanField::TermYears : PlanField::Repayment, PlanReason::NotOneWay,
                        "Genau eine der Angaben anfängliche Tilgung, Rate oder Laufzeit angeben.");
    if (in.repayment && !InRange(*in.repayment, kZeroRate, kPlanMaxRate))
        Fail(PlanField::Repayment);
    if (in.payment && (*in.payment < 1 || *in.payment > kPlanMaxAmount))
        Fail(PlanField::Payment);
    if (in.termYears && (*in.termYears < 1 || *in.termYears > kPlanMaxTermYears))
        Fail(PlanField::TermYears);
    if (in.firstPayment && !FirstPaymentInRange(*in.firstPayment))
        Fail(PlanField::FirstPayment);
    if (in.fixedYears < 0 || in.fixedYears > kPlanMaxFixedYears)
        Fail(PlanField::FixedYears);
    if (in.fixedYears == 0 && in.followInterest)
        throw PlanError(PlanField::FollowInterest, PlanReason::FollowAlone,
                        "Ein Anschlusszins gilt nur mit einer Zinsbindung.");
    if (in.fixedYears == 0 && in.followRepayment)
        throw PlanError(PlanField::FollowRepayment, PlanReason::FollowAlone,
                        "Eine Anschlusstilgung gilt nur mit einer Zinsbindung.");
    if (in.followInterest && !InRange(*in.followInterest, kZeroRate, kPlanMaxRate))
        Fail(PlanField::FollowInterest);
    if (in.followRepayment && !InRange(*in.followRepayment, kZeroRate, kPlanMaxRate))
        Fail(PlanField::FollowRepayment);
    if (in.interestOnlyMonths < 0 || in.interestOnlyMonths > kPlanMaxMonths)
        Fail(PlanField::InterestOnlyMonths);
    if (in.termYears && 12 * *in.termYears <= in.interestOnlyMonths)
        throw PlanError(PlanField::TermYears, PlanReason::TermTooShort,
                        "Die Laufzeit muss länger als die tilgungsfreien Monate sein.");
    for (std::size_t k = 0; k < in.specials.size(); ++k) {
        const SpecialRepayment& sp = in.specials[k];
        const int index = static_cast<int>(k);
        if (sp.kind == SpecialKind::Amount && (sp.amount < 1 || sp.amount > kPlanMaxAmount))
            Fail(PlanField::SpecialAmount, index);
        if (sp.kind == SpecialKind::Percent && !(sp.percent > kZeroRate && sp.percent <= kPlanMaxRate))
            Fail(PlanField::SpecialPercent, index);
        if (sp.month < 1 || sp.month > kPlanMaxMonths)
            Fail(PlanField::SpecialMonth, index);
        if (sp.every < 0 || sp.every > kPlanMaxMonths || (sp.every == 0 && sp.count != 1))
            Fail(PlanField::SpecialEvery, index);
        if (sp.count < 1 || sp.count > kPlanMaxMonths)
            Fail(PlanField::SpecialCount, index);
    }
    if (in.effect != SpecialEffect::Term && in.effect != SpecialEffect::Payment)
        Fail(PlanField::Effect);
    if (in.fees < 0 || in.fees > kPlanMaxAmount)
        Fail(PlanField::Fees);
    if (!InRange(in.disagio, kZeroRate, kPlanMaxRate))
        Fail(PlanField::Disagio);
    if (in.grantPercent && !(*in.grantPercent > kZeroRate && *in.grantPercent <= Rate{50 * Rate::kScale}))
        Fail(PlanField::GrantPercent);
    if (in.grantMonth && !in.grantPercent)
        throw PlanError(PlanField::GrantMonth, PlanReason::GrantAlone,
                        "Ein Monat des Tilgungszuschusses gilt nur mit einem Zuschuss.");
    if (in.grantMonth && (*in.grantMonth < 1 || *in.grantMonth > kPlanMaxMonths))
        Fail(PlanField::GrantMonth);
    // A payout below half the loan is no loan offer; the effective rate would say little.
    if (2 * (in.fees + PercentOf(in.principal, in.disagio)) > in.principal)
        throw PlanError(
            in.fees > 0 ? PlanField::Fees : PlanField::Disagio, PlanReason::CostsTooHigh,
            "Gebühren und Disagio dürfen zusammen höchstens die Hälfte des Darlehensbetrags sein.");
    ValidateDated(in);
}

namespace {

// With tables the month rows and the year table, else neither.
PlanResult Compute(const PlanInput& in, bool tables, bool years = true) {
    ValidatePlan(in);

    RunSetup setup;
    setup.paymentField = in.payment     ? PlanField::Payment
                         : in.termYears ? PlanField::TermYears
                                        : PlanField::Repayment;
    if (in.payment)
        setup.payment = *in.payment;
    else if (in.termYears)
        setup.payment = TermPayment(in);
    else
        setup.payment = ApplyRate(in.principal, Rate{in.interest.millionths + in.repayment->millionths}, 12);
    setup.fixedEnd = 12 * in.fixedYears;
    setup.followRate = in.followInterest.value_or(in.interest);

    if (in.grantPercent) {
        setup.grantMonth = in.grantMonth.value_or(in.interestOnlyMonths + 1);
        setup.grantAmount = PercentOf(in.principal, *in.grantPercent);
    }

    PlanResult plan;
    plan.payment = setup.payment;
    plan.firstPayment = in.firstPayment;

    std::array<Cents, kPlanMaxMonths + 1> due;
    std::optional<RunTotals> without;
    if (!in.specials.empty()) {
        due.fill(0);
        for (const SpecialRepayment& sp : in.specials) {
            const Cents amount =
                sp.kind == SpecialKind::Amount ? sp.amount : PercentOf(in.principal, sp.percent);
            for (int k = 0, m = sp.month; k < sp.count && m <= kPlanMaxMonths;
                 ++k, m += std::max(sp.every, 1))
                due[m] = SaturatingAdd(due[m], amount);
        }
        without = Run(in, setup, nullptr);
        setup.due = due.data();
        setup.plannedEnd = without->months;
    }

    // Room for the longest plan: growing the rows would copy them. Without rows the run writes
    // the effective rate's flows.
    std::array<double, kPlanMaxMonths + 1> flows;
    if (tables)
        plan.rows.reserve(kPlanMaxMonths);
    const RunTotals totals =
        Run(in, setup, tables ? &plan.rows : nullptr, &plan.paymentKept, tables ? nullptr : flows.data());
    plan.months = totals.months;
    plan.lastPayment = totals.lastPaid;
    plan.repaymentTotal = totals.repayment;
    plan.specialTotal = totals.special;
    plan.interestTotal = totals.interest;
    plan.paidTotal = in.principal + plan.interestTotal - totals.grant;
    if (setup.grantMonth > plan.months)
        throw PlanError(PlanField::GrantMonth, PlanReason::GrantAfterEnd,
                        "Der Tilgungszuschuss im Monat " + std::to_string(setup.grantMonth) +
                            " käme nach dem Ende des Plans (Monat " + std::to_string(plan.months) + ").");
    if (setup.grantMonth > 0)
        plan.grant = PlanGrant{setup.grantMonth, totals.grant};
    if (setup.fixedEnd > 0 && plan.months >= setup.fixedEnd)
        plan.fixedEnd = FixedEnd{setup.fixedEnd, totals.fixedBalance, totals.fixedInterest};
    if (without)
        plan.saving = Saving{without->interest - plan.interestTotal, without->months - plan.months};
    if (tables && years)
        plan.years = YearsOf(plan.rows, plan.firstPayment);
    EffectiveRateOf(in, plan, tables ? nullptr : flows.data());
    if (IsDated(in))
        plan.construction = ComputeConstruction(in, plan);
    return plan;
}

} // namespace

PlanResult ComputePlan(const PlanInput& in) {
    return Compute(in, true);
}

PlanResult ComputePlanFigures(const PlanInput& in) {
    return Compute(in, false);
}

PlanResult ComputePlanRows(const PlanInput& in) {
    return Compute(in, true, false);
}

PlanSums SumMonths(const PlanResult& plan, int months) {
    PlanSums sums;
    sums.balance = plan.rows.empty() ? 0 : plan.rows.front().balanceBefore;
    const int n = std::clamp(months, 0, static_cast<int>(plan.rows.size()));
    for (int k = 0; k < n; ++k) {
        const PlanRow& row = plan.rows[k];
        sums.interest += row.interest;
        sums.repayment += row.repayment;
        sums.special += row.special;
        sums.paid += row.paid;
        sums.balance = row.balance;
    }
    sums.months = n;
    return sums;
}

std::string MonthLabel(std::optional<YearMonth> firstPayment, int month) {
    if (!firstPayment)
        return std::to_string(month);
    // Without snprintf, whose format parsing costs more than the rest: a month table asks for
    // every row's label.
    const YearMonth ym = PaymentMonth(*firstPayment, month);
    std::string text = std::to_string(ym.year);
    text.insert(0, {static_cast<char>('0' + ym.month / 10), static_cast<char>('0' + ym.month % 10), '/'});
    return text;
}

std::string EffectiveRateText(const PlanResult& plan, char decimalPoint) {
    if (!plan.effectiveRate)
        return "über 10 000 %";
    return ScaledText(*plan.effectiveRate, 2, decimalPoint) + " %";
}

std::string DurationText(int months) {
    std::string text;
    AppendDurationText(text, months);
    return text;
}

void AppendDurationText(std::string& out, int months) {
    const int years = months / 12;
    const int rest = months % 12;
    if (years > 0) {
        out += std::to_string(years);
        out += years == 1 ? " Jahr" : " Jahre";
    }
    if (rest > 0 || years == 0) {
        if (years > 0)
            out += ", ";
        out += std::to_string(rest);
        out += rest == 1 ? " Monat" : " Monate";
    }
}

namespace {

std::string MonthsText(int months) {
    return std::to_string(months) + (months == 1 ? " Monat" : " Monate");
}

} // namespace

SavingWords SavingWordsOf(const PlanResult& plan) {
    SavingWords w;
    if (!plan.saving)
        return w;
    const Saving& s = *plan.saving;
    // A lowered payment that a higher follow-up rate stretches costs interest: say so, unsigned.
    const bool costs = s.interest < 0;
    w.label = costs ? "Mehrkosten trotz Sondertilgungen" : "Ersparnis durch Sondertilgungen";
    w.interestLabel = costs ? "Mehrzinsen trotz Sondertilgungen" : "Zinsersparnis durch Sondertilgungen";
    w.monthsLabel = s.months < 0 ? "Laufzeit länger um" : "Laufzeit kürzer um";
    w.interest = costs ? -s.interest : s.interest;
    w.months = s.months < 0 ? -s.months : s.months;
    w.suffix = costs ? " € Mehrzinsen" : " € Zinsen";
    if (s.months != 0)
        w.suffix += ", " + MonthsText(w.months) + (s.months < 0 ? " länger" : " kürzer");
    return w;
}

std::string PlanNotesText(const PlanInput& in, const PlanResult& plan) {
    // Room for the note and its line end: grown once at most, not twice.
    std::string text;
    text.reserve(128);
    text = kPlanMethodNote;
    if (plan.paymentKept) {
        const PaymentKept& k = *plan.paymentKept;
        text += " Rate nicht gesenkt: Für das Ende im Monat " + std::to_string(k.plannedEnd) +
                " bräuchte es nach der Sondertilgung im Monat " + std::to_string(k.month) + " zu " +
                RateText(k.rate, ',') + " % mindestens " + Euro(k.needed) + ", mehr als die Rate von " +
                Euro(k.payment) + "; die Rate bleibt, der Plan endet früher.";
        if (k.count > 1)
            text += " Ebenso nach " + std::to_string(k.count - 1) +
                    (k.count == 2 ? " weiteren Sondertilgung." : " weiteren Sondertilgungen.");
    }
    text += '\n';
    if (plan.saving && (plan.saving->interest < 0 || plan.saving->months < 0)) {
        const bool higher = in.followInterest && *in.followInterest > in.interest;
        const bool longer = plan.saving->months < 0, dearer = plan.saving->interest < 0;
        text += higher
                    ? "Die gesenkte Rate ist zum heutigen Sollzins berechnet; der angenommene Anschlusszins "
                      "ist höher, darum "
                    : "Mit der gesenkten Rate wird langsamer getilgt, darum ";
        text += longer && dearer ? "dauert der Plan länger und kostet mehr Zinsen"
                : longer         ? "dauert der Plan länger"
                                 : "kostet der Plan mehr Zinsen";
        text += " als ohne Sondertilgungen.\n";
    }
    return text;
}

} // namespace valtrin

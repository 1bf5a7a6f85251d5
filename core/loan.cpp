/*
 * Calculates annuity loans by stepping through their months. CalcPayment fixes a payment in whole
 * cents, MonthStep applies it to the balance, and the loops in PayOff and RunToTerm repeat that
 * while drawing on the caller's MonthBudget. SearchRepayment runs PayOff for one candidate rate
 * after another, and the sum functions work on a finished LoanRun. Intermediate values are
 * Extended and go back to double through StoreDouble at fixed points, so moving or merging these
 * steps can change results.
 */
#include "core/loan.h"

#include "core/numtext.h"

namespace valtrin {

// Rates are in percent, so the division by 100 and the factor 100 for cents cancel out. 3 + 2
// percent on 200000 gives 83333.33, rounded to 83333 cents, a payment of 833.33.
double CalcPayment(double annualInterest, double annualRepayment, double principal) {
    const Extended cents = (Extended(annualInterest) + annualRepayment) * principal / 12;
    return StoreDouble(Extended(RoundInt64(cents)) / 100);
}

// 1200 is 12 months times 100 percent: 200000 at 3 percent bears 500 interest, and a payment of
// 833.33 repays 333.33. The last payment is not shortened, so the balance may end below zero;
// InterestSum and TotalSum rely on that.
MonthParts MonthStep(double& balance, double annualInterest, double payment) {
    MonthParts m;
    m.interest = StoreDouble(Extended(balance) * annualInterest / 1200);
    m.repayment = StoreDouble(Extended(payment) - m.interest);
    balance = StoreDouble(Extended(balance) - m.repayment);
    return m;
}

// The first month decides: once the balance falls, interest falls and the repayment part grows.
// Works on a copy of the principal.
bool FirstRepaymentPositive(double principal, double annualInterest, double payment) {
    double balance = principal;
    return MonthStep(balance, annualInterest, payment).repayment > 0;
}

// 27 months with 2 years give "2 Jahre, 3 Monate"; with 0 years they stay "27 Monate".
std::string TermText(std::int32_t monthCount, std::int32_t yearCount, std::string_view decimalSep) {
    const std::int32_t rest = monthCount - 12 * yearCount;
    const std::string months = NumberText(rest, decimalSep) + (rest == 1 ? " Monat" : " Monate");
    if (yearCount == 0)
        return months;
    std::string text = NumberText(yearCount, decimalSep) + (yearCount == 1 ? " Jahr" : " Jahre");
    if (rest != 0)
        text += ", " + months;
    return text;
}

namespace {

// Must run once after each counted month, as it compares for equality at 12, 24 and so on. In
// months mode yearCount stays 0, which makes TermText show months only.
void CountYear(LoanRun& run, TermUnit unit) {
    if (unit == TermUnit::Years && run.monthCount == 12 * (run.yearCount + 1))
        ++run.yearCount;
}

// The month loop shared by the payoff modes; stops early (empty) once the term limit,
// if any, is passed, since such a candidate can no longer fit.
std::optional<LoanRun> PayOff(double principal, double annualInterest, double payment, TermUnit unit,
                              MonthBudget& budget, std::int64_t monthLimit) {
    if (!FirstRepaymentPositive(principal, annualInterest, payment))
        return std::nullopt;
    LoanRun run;
    run.payment = payment;
    run.balance = principal;
    do {
        // Tested before the month is counted: with a limit of 120, a payoff in month 120 still
        // fits and month 121 is refused.
        if (!budget.Take() || run.monthCount >= monthLimit)
            return std::nullopt;
        ++run.monthCount;
        MonthStep(run.balance, annualInterest, payment);
        CountYear(run, unit);
    } while (!Repaid(run.balance));
    return run;
}

constexpr std::int64_t kNoLimit = INT32_MAX;

} // namespace

std::optional<LoanRun> RunToPayoff(double principal, double annualInterest, double payment, TermUnit unit,
                                   MonthBudget& budget) {
    return PayOff(principal, annualInterest, payment, unit, budget, kNoLimit);
}

std::optional<LoanRun> SearchRepayment(double principal, double annualInterest, double givenTerm,
                                       TermUnit unit, const std::function<void(Extended)>& onPass,
                                       MonthBudget& budget, double* foundRate) {
    // Every loan runs at least one month, so a term below one month never fits.
    if (unit == TermUnit::Months && givenTerm < 1)
        return std::nullopt;
    // Most months a fitting candidate may take; beyond it the candidate is dropped.
    std::int64_t limit = kNoLimit;
    if (unit == TermUnit::Months) {
        if (givenTerm < Extended(kNoLimit))
            limit = static_cast<std::int64_t>(givenTerm);
    } else if (Extended(givenTerm) * 12 < Extended(kNoLimit)) {
        // MonthCount / 12 <= GivenTerm, judged in extended precision.
        limit = static_cast<std::int64_t>(Extended(givenTerm) * 12);
        // The product may have rounded across a whole month, so the limit is moved to the largest
        // one that passes the division test.
        while (Extended(limit + 1) / 12 <= givenTerm)
            ++limit;
        while (limit > 0 && Extended(limit) / 12 > givenTerm)
            --limit;
    }

    // Divided by 10 before each pass, so the steps run 1, 0.1, 0.01, 0.001 and 0.0001.
    double rateStep = 10;
    double rate = 0;
    std::optional<LoanRun> fit;
    for (int pass = 0; pass < 5; ++pass) {
        rateStep = StoreDouble(Extended(rateStep) / 10);
        for (;;) {
            // PayOff is also empty when the budget is used up; without this test the loop would
            // then never end.
            if (budget.Left() <= 0)
                return std::nullopt;
            rate = StoreDouble(Extended(rate) + rateStep);
            const double payment = CalcPayment(annualInterest, rate, principal);
            fit = PayOff(principal, annualInterest, payment, unit, budget, limit);
            if (fit)
                break;
        }
        if (foundRate)
            *foundRate = rate;
        onPass(Extended(RoundInt64(Extended(rate) * 10000)) / 10000);
        // Back to one step below the last rate that failed: a fit at 3 continues from 1, with 1.1
        // as the next candidate. The clamp keeps candidates above zero.
        rate = StoreDouble(Extended(rate) - 2 * Extended(rateStep));
        if (!(rate > 0))
            rate = 0;
    }
    return fit;
}

// Needs no positive first repayment, as the term ends the loop even if the debt grows.
std::optional<LoanRun> RunToTerm(double principal, double annualInterest, double annualRepayment,
                                 double givenTerm, TermUnit unit, MonthBudget& budget) {
    LoanRun run;
    run.payment = CalcPayment(annualInterest, annualRepayment, principal);
    run.balance = principal;
    for (;;) {
        if (!budget.Take())
            return std::nullopt;
        ++run.monthCount;
        const MonthParts month = MonthStep(run.balance, annualInterest, run.payment);
        run.repaidSum = StoreDouble(Extended(run.repaidSum) + month.repayment);
        CountYear(run, unit);
        // A fractional term is rounded up to the next month: 2.3 years are 27.6 months and end
        // after 28. SearchRepayment rounds its limit down instead.
        const bool reached = unit == TermUnit::Years ? run.monthCount >= Extended(12) * givenTerm
                                                     : run.monthCount >= givenTerm;
        if (reached || Repaid(run.balance))
            return run;
    }
}

// CalcPayment solved for the repayment rate. Because payments are whole cents, the rate need not
// come back exactly: 833.33 on 200000 at 3 percent gives 1.99998, not 2.
double RepaymentForPayment(double principal, double annualInterest, double payment) {
    return StoreDouble(Divide(payment, principal) * 1200 - annualInterest);
}

// A negative final balance takes the excess of the last payment off again: 10 payments of 100 on
// 950 with a balance of -20 leave 30 interest and a total of 980.
Extended InterestSum(const LoanRun& run, double principal) {
    return CentRound(Extended(run.monthCount) * run.payment - principal + run.balance);
}

Extended TotalSum(const LoanRun& run) {
    return CentRound(Extended(run.monthCount) * run.payment + run.balance);
}

// Uses the summed repayment parts, so it holds with debt still open at the term.
Extended TermInterestSum(const LoanRun& run) {
    return CentRound(Extended(run.monthCount) * run.payment - run.repaidSum);
}

Extended TermTotalSum(const LoanRun& run) {
    return CentRound(Extended(run.monthCount) * run.payment);
}

} // namespace valtrin

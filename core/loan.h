// Annuity loan arithmetic: payment, month step, and the month loops of the four modes.
#pragma once

#include "core/xfloat.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace valtrin {

enum class TermUnit { Years, Months };

// Payment in whole cents: round((interest + repayment) * principal / 12) / 100.
double CalcPayment(double annualInterest, double annualRepayment, double principal);

struct MonthParts {
    double interest = 0;
    double repayment = 0;
};

// One month: interest, repayment part, new balance; each stored as a double in turn.
MonthParts MonthStep(double& balance, double annualInterest, double payment);

// A debt below half a cent counts as repaid: a binary remainder such as 1E-11 left after the
// last real payment must not cost a whole extra month. Every month loop ends on this test.
inline constexpr double kHalfCent = 0.005;
inline bool Repaid(double balance) {
    return balance < kHalfCent;
}

// A loan whose first repayment part is not positive never gets smaller.
bool FirstRepaymentPositive(double principal, double annualInterest, double payment);

std::string TermText(std::int32_t monthCount, std::int32_t yearCount, std::string_view decimalSep);

// Months one command may iterate in all. A loan within the input bounds needs at most
// about 18 000 months, a rate search a few hundred thousand; the budget only stops
// inputs that would never end (or take many seconds), at about 0.15 s.
inline constexpr std::int64_t kMonthBudget = 5'000'000;

class MonthBudget {
public:
    explicit MonthBudget(std::int64_t months = kMonthBudget) : left_(months) {}
    bool Take() { return left_-- > 0; }
    std::int64_t Left() const { return left_; }

private:
    std::int64_t left_;
};

struct LoanRun {
    double payment = 0;
    double balance = 0;
    double repaidSum = 0; // only the term query keeps it
    std::int32_t monthCount = 0;
    std::int32_t yearCount = 0;
};

// Runs the loan month by month until the balance is repaid (below half a cent). Empty when it
// cannot end: the first repayment part is not positive, or the budget ran out.
std::optional<LoanRun> RunToPayoff(double principal, double annualInterest, double payment, TermUnit unit,
                                   MonthBudget& budget);

// Repayment rate for a given term, in five passes of finer steps. onPass receives the
// fitting rate of each pass rounded to four decimals. Empty when no rate can meet the
// term within the budget.
std::optional<LoanRun> SearchRepayment(double principal, double annualInterest, double givenTerm,
                                       TermUnit unit, const std::function<void(Extended shownRate)>& onPass,
                                       MonthBudget& budget, double* foundRate = nullptr);

// The loan up to a given term (or its payoff, whichever comes first), keeping the sum
// of the repayment parts. Empty when the budget runs out.
std::optional<LoanRun> RunToTerm(double principal, double annualInterest, double annualRepayment,
                                 double givenTerm, TermUnit unit, MonthBudget& budget);

// Derived repayment rate for a given payment.
double RepaymentForPayment(double principal, double annualInterest, double payment);

// Result sums, already in whole cents.
Extended InterestSum(const LoanRun& run, double principal);
Extended TotalSum(const LoanRun& run);
Extended TermInterestSum(const LoanRun& run); // term query
Extended TermTotalSum(const LoanRun& run);    // term query

} // namespace valtrin

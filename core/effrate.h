// The effective annual rate: the X that makes the payouts and the payments equal in value,
// Σ payouts × (1+X)^(−t) = Σ payments × (1+X)^(−s), times in years from the first payout.
// The only floating-point figure of the financing plan.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace valtrin {

// One cash flow: positive for money paid out to the borrower, negative for a payment.
struct CashFlow {
    double amount = 0;
    double years = 0;
};

// The root is searched between these two, in percent.
inline constexpr double kEffectiveRateLow = -99.0;
inline constexpr double kEffectiveRateHigh = 10'000.0;

struct RateRoot {
    enum class Kind { Found, AboveRange, BelowRange, None };
    Kind kind = Kind::None;
    double percent = 0; // when Found
};

// Any times. None when there is nothing paid out or nothing paid back.
RateRoot SolveEffectiveRate(std::span<const CashFlow> flows);

// Flows on a month grid: flowByMonth[m] falls due m months (m/12 years) after the payout,
// same signs as CashFlow. Months of equal flows are summed as runs (below).
RateRoot SolveMonthlyEffectiveRate(std::span<const double> flowByMonth);

// `count` equal flows of `amount`, one a month from month `first` on (same signs as CashFlow).
struct FlowRun {
    double amount = 0;
    int first = 0;
    int count = 1;
};

// The same root for flows given as runs, none overlapping another (months between runs have no
// flow). A run's sum is a geometric series: a plan of a few hundred months is a handful of runs,
// and each step of the search costs about one exp() per run. Fastest in the order of their
// months, each run starting where the last ended.
RateRoot SolveRunsEffectiveRate(std::span<const FlowRun> runs);

// Percent with two decimals, half up, as hundredths: 5.115… gives 512.
std::int64_t RoundRateHundredths(double percent);

} // namespace valtrin

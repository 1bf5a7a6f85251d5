// Month loops of the calculation command.
#include "core/loan.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace valtrin;

// Time per month as a counter, so a loop and its floor compare directly.
static void PerMonth(benchmark::State& state, std::int64_t months) {
    state.counters["months"] = static_cast<double>(months);
    state.counters["per_month"] =
        benchmark::Counter(static_cast<double>(months),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The longest loan the input bounds allow: one cent a month, about 18 000 months.
static void BM_LongestPayoff(benchmark::State& state) {
    std::int32_t months = 0;
    for (auto _ : state) {
        MonthBudget budget;
        const double payment = CalcPayment(0, 0.1, 179.99);
        auto run = RunToPayoff(179.99, 0, payment, TermUnit::Months, budget);
        benchmark::DoNotOptimize(run);
        months = run ? run->monthCount : 0;
    }
    PerMonth(state, months);
}
BENCHMARK(BM_LongestPayoff)->Unit(benchmark::kMicrosecond);

// Its floor: the same step as a bare x87 loop, with no range checks, budget or year count.
static void BM_LongestPayoffFloor(benchmark::State& state) {
    std::int32_t months = 0;
    for (auto _ : state) {
        // Read at run time, so nothing is folded. (DoNotOptimize on a double lets g++ pass it
        // through a general register, which here left garbage in it.)
        volatile double principalIn = 179.99, interestIn = 0;
        const double principal = principalIn, interest = interestIn;
        const double payment = CalcPayment(interest, 0.1, principal);
        double balance = principal;
        months = 0;
        do {
            ++months;
            const double monthInterest = static_cast<double>(Extended(balance) * interest / 1200);
            const double repayment = static_cast<double>(Extended(payment) - monthInterest);
            balance = static_cast<double>(Extended(balance) - repayment);
        } while (!Repaid(balance));
        benchmark::DoNotOptimize(balance);
    }
    MonthBudget budget;
    const auto run = RunToPayoff(179.99, 0, CalcPayment(0, 0.1, 179.99), TermUnit::Months, budget);
    if (!run || run->monthCount != months)
        state.SkipWithError("the floor loop ran a different number of months");
    PerMonth(state, months);
}
BENCHMARK(BM_LongestPayoffFloor)->Unit(benchmark::kMicrosecond);

static void BM_TypicalPayoff(benchmark::State& state) {
    for (auto _ : state) {
        MonthBudget budget;
        auto run = RunToPayoff(100000, 5, CalcPayment(5, 1, 100000), TermUnit::Years, budget);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_TypicalPayoff)->Unit(benchmark::kMicrosecond);

// Rate searches: the usual case, a one-month term (about 1 200 candidates in the first
// pass), and long terms on small principals, where each candidate runs thousands of months.
static void BM_Search(benchmark::State& state, double principal, double interest, double term,
                      TermUnit unit) {
    for (auto _ : state) {
        MonthBudget budget;
        auto run = SearchRepayment(
            principal, interest, term, unit, [](Extended) {}, budget);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK_CAPTURE(BM_Search, typical_100000_5pct_25y, 100000.0, 5.0, 25.0, TermUnit::Years)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, one_month, 100000.0, 5.0, 1.0, TermUnit::Months)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, one_month_at_1000pct, 100000.0, 1000.0, 1.0, TermUnit::Months)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, small_principal_1500y, 179.99, 0.0, 1500.0, TermUnit::Years)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, small_principal_18000m, 179.99, 0.0, 18000.0, TermUnit::Months)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, small_principal_500y, 100.0, 0.0, 500.0, TermUnit::Years)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, tiny_interest_1000y, 1000.0, 0.001, 1000.0, TermUnit::Years)
    ->Unit(benchmark::kMillisecond);

// The term query to a billion years: a loan paid off on the way, and one whose debt never
// falls, which runs the whole month budget before it is refused.
static void BM_TermQuery(benchmark::State& state, double principal, double interest) {
    for (auto _ : state) {
        MonthBudget budget;
        auto run = RunToTerm(principal, interest, 0.1, 1e9, TermUnit::Years, budget);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK_CAPTURE(BM_TermQuery, paid_off, 179.99, 0.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TermQuery, guard, 1000.0, 1e15)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

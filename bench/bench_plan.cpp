// The financing plan: what the plan window recomputes on every keystroke.
#include "bench/benchplans.h"
#include "core/plan.h"
#include "core/plancsv.h"
#include "platform/planfile.h"

#include <benchmark/benchmark.h>

using namespace valtrin;

namespace {

using bench::ThirtyYears;

// The same with 30 yearly special repayments of 2 000; each one lowers the payment.
PlanInput ThirtySpecials(SpecialEffect effect) {
    PlanInput in = ThirtyYears();
    in.specials.push_back({SpecialKind::Amount, 200'000, {}, 12, 12, 30});
    in.effect = effect;
    return in;
}

void Run(benchmark::State& state, const PlanInput& in, int wantMonths) {
    if (ComputePlan(in).months != wantMonths) {
        state.SkipWithError("the plan has another length than the benchmark assumes");
        return;
    }
    for (auto _ : state) {
        PlanResult plan = ComputePlan(in);
        benchmark::DoNotOptimize(plan);
    }
}

} // namespace

// Goal: under 50 µs.
static void BM_PlainThirtyYears(benchmark::State& state) {
    Run(state, ThirtyYears(), 360);
}
BENCHMARK(BM_PlainThirtyYears)->Unit(benchmark::kMicrosecond);

// Goal: under 5 ms.
static void BM_ThirtySpecialsLowerPayment(benchmark::State& state) {
    Run(state, ThirtySpecials(SpecialEffect::Payment), 360);
}
BENCHMARK(BM_ThirtySpecialsLowerPayment)->Unit(benchmark::kMicrosecond);

static void BM_ThirtySpecialsShorterTerm(benchmark::State& state) {
    const PlanInput in = ThirtySpecials(SpecialEffect::Term);
    Run(state, in, ComputePlan(in).months);
}
BENCHMARK(BM_ThirtySpecialsShorterTerm)->Unit(benchmark::kMicrosecond);

// The longest plan there is: 1 200 months, with its fixed-period effective rate.
static void BM_LongestPlan(benchmark::State& state) {
    PlanInput in;
    in.principal = 10'000'000;
    in.interest = Rate{0};
    in.payment = 8'334;
    Run(state, in, 1200);
}
BENCHMARK(BM_LongestPlan)->Unit(benchmark::kMicrosecond);

// A plan a cent too low for 1 200 months: the message names the payment that ends in time, found by
// halving over whole runs. The plan window pays this on every keystroke of such a plan.
static void BM_TooLongWithItsPayment(benchmark::State& state) {
    PlanInput in;
    in.principal = 10'000'000;
    in.interest = Rate{0};
    in.payment = 8'333;
    for (auto _ : state) {
        try {
            ComputePlan(in);
            state.SkipWithError("no error");
        } catch (const PlanError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}
BENCHMARK(BM_TooLongWithItsPayment)->Unit(benchmark::kMicrosecond);

static void BM_MonthTableCsv(benchmark::State& state) {
    const PlanResult plan = ComputePlan(ThirtyYears());
    for (auto _ : state) {
        std::string csv = MonthTableCsv(plan);
        benchmark::DoNotOptimize(csv);
    }
}
BENCHMARK(BM_MonthTableCsv)->Unit(benchmark::kMicrosecond);

static void BM_ReadPlanText(benchmark::State& state) {
    const std::string text = PlanFileText(ThirtySpecials(SpecialEffect::Payment));
    for (auto _ : state) {
        PlanInput in = ParsePlanText(text);
        benchmark::DoNotOptimize(in);
    }
}
BENCHMARK(BM_ReadPlanText)->Unit(benchmark::kMicrosecond);

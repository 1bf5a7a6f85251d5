// The whole financing: what the financing window recomputes on every keystroke.
#include "core/financing.h"
#include "platform/financingfile.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace valtrin;

namespace {

// A part of 30 years at `interest` per cent (millionths) with 2 % repayment and 10 fixed years.
FinancingPart Part(Cents principal, std::int64_t interest, bool yearlySpecials) {
    FinancingPart part;
    part.plan.principal = principal;
    // Rate counts millionths of a per cent: 2'500'000 is 2.5 %.
    part.plan.interest = Rate{interest};
    part.plan.termYears = 30;
    part.plan.fixedYears = 10;
    if (yearlySpecials)
        part.plan.specials.push_back({SpecialKind::Percent, 0, Rate{1'000'000}, 12, 12, 29});
    return part;
}

// `parts` must be at least 1, because front() is used below. Each part has 10'000'000 cents, that
// is 100 000, and a rate 0.25 points above the one before: with six parts they run from 2.5 % to
// 3.75 %.
FinancingInput House(int parts, bool yearlySpecials) {
    FinancingInput in;
    in.purchase.price = 60'000'000;
    in.purchase.state = "NW";
    in.purchase.agent = Rate{3'570'000};
    in.purchase.equity = 10'000'000;
    in.firstPayment = YearMonth{2027, 1};
    for (int k = 0; k < parts; ++k)
        in.parts.push_back(Part(10'000'000, 2'500'000 + 250'000 * k, yearlySpecials));
    // The first part gives up its 30-year term for a repayment rate of 2 %, so one input mixes
    // both ways of describing a loan.
    in.parts.front().plan.termYears.reset();
    in.parts.front().plan.repayment = Rate{2'000'000};
    return in;
}

void Run(benchmark::State& state, const FinancingInput& in) {
    const Financing check = ComputeFinancing(in);
    // Checked once outside the timed loop, so a changed calculation is reported instead of quietly
    // timing a different amount of work. With a budget, a largest price and one stress entry per
    // part are required as well; without one, only the 240 months count.
    if (check.combined.months < 240 ||
        (in.budget && (!check.maxPrice || check.stress.size() != in.parts.size()))) {
        state.SkipWithError(
            ("the financing is not the one the benchmark assumes: " + std::to_string(check.combined.months) +
             " months, " + std::to_string(check.stress.size()) + " follow-up risks" +
             (check.maxPrice ? "" : ", no largest price"))
                .c_str());
        return;
    }
    for (auto _ : state) {
        Financing f = ComputeFinancing(in);
        benchmark::DoNotOptimize(f);
    }
}

} // namespace

// Goal: under 2 ms.
static void BM_SixPartsSpecialsBudgetStress(benchmark::State& state) {
    FinancingInput in = House(6, true);
    // Setting a budget makes Run insist on a largest price and six stress entries.
    in.budget = Budget{900'000, 2, 2, std::nullopt, 0, 40'000};
    Run(state, in);
}
BENCHMARK(BM_SixPartsSpecialsBudgetStress)->Unit(benchmark::kMicrosecond);

// Goal: under 100 µs.
static void BM_TwoPlainParts(benchmark::State& state) {
    FinancingInput in = House(2, false);
    // Overrides the 10 fixed years from Part; with no specials and no budget either, this is the
    // light case.
    for (FinancingPart& p : in.parts)
        p.plan.fixedYears = 0;
    Run(state, in);
}
BENCHMARK(BM_TwoPlainParts)->Unit(benchmark::kMicrosecond);

// Reading the six-part file as the window opens it.
static void BM_ReadSixPartFile(benchmark::State& state) {
    FinancingInput in = House(6, true);
    in.budget = Budget{900'000, 2, 2, std::nullopt, 0, 40'000};
    // The text is built once before the loop, so only the parsing is timed.
    const std::string text = FinancingFileText(in);
    for (auto _ : state) {
        FinancingInput back = ParseFinancingText(text);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_ReadSixPartFile)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// The bank-plan check on the longest paste a plan can give, and the offer comparison: both run when
// the user pastes or opens, so they must answer at once.
#include "core/bankcheck.h"
#include "core/compare.h"
#include "core/plancsv.h"

#include <benchmark/benchmark.h>

using namespace valtrin;

namespace {

// 300 000 at 2 % from 01/2027 with the smallest payment that ends within 1 200 months.
PlanInput HundredYears() {
    PlanInput in;
    in.principal = 30'000'000;
    in.interest = Rate{2'000'000};
    in.firstPayment = YearMonth{2027, 1};
    for (Cents payment = 57'000;; ++payment) {
        in.payment = payment;
        try {
            if (ComputePlan(in).months <= 1200)
                return in;
        } catch (const PlanError&) {
        }
    }
}

// The plan's month table as a PDF would give it: blanks, thousands separators, "€".
std::string PdfText(const PlanResult& plan) {
    std::string out = "Nr. Monat Rate Zinsen Tilgung Restschuld\n";
    for (const PlanRow& r : plan.rows) {
        out += std::to_string(r.month) + " " + MonthLabel(plan, r.month);
        for (Cents c : {r.paid, r.interest, r.repayment, r.balance})
            out += " " + AmountText(c, ',', ".") + " €";
        out += "\n";
    }
    return out;
}

void Check(benchmark::State& state, const std::string& text, const PlanInput& in, BankCheckOptions options,
           bool fits) {
    if (CheckBankPlan(text, in, options).convention.has_value() != fits) {
        state.SkipWithError("the paste does not give the result the benchmark assumes");
        return;
    }
    for (auto _ : state) {
        BankCheckReport report = CheckBankPlan(text, in, options);
        benchmark::DoNotOptimize(report);
    }
}

} // namespace

// Goal: well under 50 ms. Our own month CSV, six amounts, every convention tried.
static void BM_Check1200RowsCsv(benchmark::State& state) {
    const PlanInput in = HundredYears();
    const PlanResult plan = ComputePlan(in);
    Check(state, MonthTableCsv(plan), in, {}, true);
}
BENCHMARK(BM_Check1200RowsCsv)->Unit(benchmark::kMillisecond);

// The same as PDF text: every way of splitting the cells is tried.
static void BM_Check1200RowsPdf(benchmark::State& state) {
    const PlanInput in = HundredYears();
    Check(state, PdfText(ComputePlan(in)), in, {}, true);
}
BENCHMARK(BM_Check1200RowsPdf)->Unit(benchmark::kMillisecond);

// A rate that fits no row: every convention runs to its end for the totals.
static void BM_Check1200RowsNoneFits(benchmark::State& state) {
    const PlanInput in = HundredYears();
    PlanInput other = in;
    other.interest = Rate{2'010'000};
    Check(state, PdfText(ComputePlan(in)), other, {}, false);
}
BENCHMARK(BM_Check1200RowsNoneFits)->Unit(benchmark::kMillisecond);

// The rate found from the first rows.
static void BM_Check1200RowsFittedRate(benchmark::State& state) {
    const PlanInput in = HundredYears();
    PlanInput other = in;
    other.interest = Rate{2'010'000};
    Check(state, PdfText(ComputePlan(in)), other, {.fitRate = true}, true);
}
BENCHMARK(BM_Check1200RowsFittedRate)->Unit(benchmark::kMillisecond);

// Four offers side by side, the longest of them 100 years.
static void BM_CompareFourOffers(benchmark::State& state) {
    std::vector<PlanInput> offers(4, HundredYears());
    for (int k = 0; k < 4; ++k) {
        offers[k].fixedYears = 5 * (k + 1);
        offers[k].interest = Rate{2'000'000 + 100'000 * k};
        offers[k].payment = *offers[k].payment + 10'000 * k;
    }
    for (auto _ : state) {
        Comparison c = CompareOffers(offers);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_CompareFourOffers)->Unit(benchmark::kMicrosecond);

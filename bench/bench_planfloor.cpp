// The plan's arithmetic against its floors, in interleaved rounds: each round runs a figure and
// then its floor (the floor first in even rounds), and the figure is the median of the pairwise
// ratios, so that a load that comes and goes weighs on both sides alike.
//
//   ComputePlan, 30 years    against the tightest month loop: int64 cents, one 128-bit
//                            multiply-round a month, the rows written to a vector
//   effective-rate solver    the plan's flows (30 years; 40 years with 20 special repayments)
//                            against Newton's method on the closed-form sum of equal payments
//
//   bench_planfloor [ROUNDS] [Google Benchmark options]   (ROUNDS: default 21, at least 15)
#include "bench/benchplans.h"
#include "core/effrate.h"
#include "core/plan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace valtrin;

namespace {

using bench::ThirtyYears;

// 300 000 at 3.5 %, 1 % repayment, 10 years fixed, then 4.5 %, 20 special repayments: 484 months.
PlanInput FortyYears() {
    PlanInput in;
    in.principal = 30'000'000;
    in.interest = Rate{3'500'000};
    in.repayment = Rate{1'000'000};
    in.firstPayment = YearMonth{2027, 1};
    in.fixedYears = 10;
    in.followInterest = Rate{4'500'000};
    for (int k = 0; k < 20; ++k)
        in.specials.push_back({SpecialKind::Amount, 200'000 + 25'000 * (k % 5), {}, 18 * k + 12, 0, 1});
    return in;
}

// The flows of the plan's effective rate: the payout, then every payment; with a fixed-rate
// period the plan outlasts, the debt left at its end.
std::vector<double> Flows(const PlanInput& in) {
    const PlanResult p = ComputePlan(in);
    const int last = p.fixedEnd && p.months > p.fixedEnd->month ? p.fixedEnd->month : p.months;
    std::vector<double> flows{static_cast<double>(in.principal)};
    for (int m = 1; m <= last; ++m)
        flows.push_back(-static_cast<double>(p.rows[m - 1].paid + p.rows[m - 1].special));
    if (last < p.months)
        flows.back() -= static_cast<double>(p.rows[last - 1].balance);
    return flows;
}

// The floor of ComputePlan: the month loop alone.
std::vector<PlanRow> MonthLoop(Cents principal, std::int64_t rateMillionths, Cents payment) {
    constexpr std::int64_t den = 1200 * Rate::kScale;
    std::vector<PlanRow> rows;
    rows.reserve(kPlanMaxMonths);
    Cents balance = principal;
    for (int m = 1; m <= kPlanMaxMonths && balance > 0; ++m) {
        const auto product = static_cast<__int128>(balance) * rateMillionths;
        const Cents interest = static_cast<Cents>((product + den / 2) / den);
        const Cents repayment = std::min(payment - interest, balance);
        rows.push_back({m, balance, interest, repayment, interest + repayment, 0, balance - repayment});
        balance -= repayment;
    }
    return rows;
}

// The floor of the solver: Newton's method on payout = R (1 − (1+i)^−n) / i for the monthly i,
// then the yearly rate.
double NewtonEqualPayments(double payout, double payment, int n) {
    double i = 0.05 / 12;
    for (int k = 0; k < 100; ++k) {
        const double v = std::pow(1 + i, -n);
        const double f = payment * (1 - v) / i - payout;
        const double df = payment * (n * v / (1 + i) - (1 - v) / i) / i;
        const double step = f / df;
        i -= step;
        if (std::fabs(step) < 1e-15)
            break;
    }
    return std::expm1(12 * std::log1p(i)) * 100;
}

struct Pair {
    const char* name;
    const char* floor;
    double goal;
    std::function<void(benchmark::State&)> run, floorRun;
};

// Microseconds per iteration of every round, by benchmark name ("<pair>/<round>" and "…/floor").
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 21;
    if (argc > 1 && argv[1][0] != '-') {
        rounds = std::atoi(argv[1]);
        --argc;
        std::memmove(argv + 1, argv + 2, sizeof(char*) * argc);
    }
    if (rounds < 15) {
        std::fprintf(stderr, "ROUNDS must be at least 15\n");
        return 2;
    }

    const PlanInput thirty = ThirtyYears();
    const std::vector<double> thirtyFlows = Flows(thirty), fortyFlows = Flows(FortyYears());
    auto solver = [](const std::vector<double>& flows) {
        return [&flows](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(SolveMonthlyEffectiveRate(flows));
        };
    };
    auto newton = [&thirty](benchmark::State& state) {
        double payout = static_cast<double>(thirty.principal), payment = static_cast<double>(*thirty.payment);
        for (auto _ : state) {
            benchmark::DoNotOptimize(payout);
            benchmark::DoNotOptimize(NewtonEqualPayments(payout, payment, 360));
        }
    };
    const std::vector<Pair> pairs = {
        {"ComputePlan, 30 years", "the month loop", 2,
         [&thirty](benchmark::State& state) {
             for (auto _ : state)
                 benchmark::DoNotOptimize(ComputePlan(thirty));
         },
         [&thirty](benchmark::State& state) {
             Cents principal = thirty.principal;
             for (auto _ : state) {
                 benchmark::DoNotOptimize(principal);
                 benchmark::DoNotOptimize(MonthLoop(principal, thirty.interest.millionths, *thirty.payment));
             }
         }},
        {"effective-rate solver, 30 years", "Newton, equal payments", 3, solver(thirtyFlows), newton},
        {"effective-rate solver, 40 years, 20 specials", "Newton, equal payments", 3, solver(fortyFlows),
         newton},
    };
    if (MonthLoop(thirty.principal, thirty.interest.millionths, *thirty.payment).size() != 360 ||
        ComputePlan(thirty).months != 360) {
        std::fprintf(stderr, "the 30-year plan has another length than the benchmark assumes\n");
        return 1;
    }
    const RateRoot root = SolveMonthlyEffectiveRate(thirtyFlows);
    std::printf("30 years: effective rate %.9f %% by the solver, %.9f %% by the floor (equal payments)\n",
                root.percent,
                NewtonEqualPayments(static_cast<double>(thirty.principal),
                                    static_cast<double>(*thirty.payment), 360));

    for (int r = 0; r < rounds; ++r) {
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            const std::string name = std::to_string(p) + "/" + std::to_string(r);
            auto add = [&](bool floor) {
                benchmark::RegisterBenchmark((name + (floor ? "/floor" : "")).c_str(),
                                             floor ? pairs[p].floorRun : pairs[p].run)
                    ->MinTime(0.05)
                    ->Unit(benchmark::kMicrosecond);
            };
            add(r % 2 == 1);
            add(r % 2 == 0);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\n%d rounds, order alternating; median per iteration, median of the pairwise ratios\n",
                rounds);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        std::vector<double> own, floor, ratio;
        for (int r = 0; r < rounds; ++r) {
            const std::string name = std::to_string(p) + "/" + std::to_string(r);
            const auto a = collector.times.find(name), b = collector.times.find(name + "/floor");
            if (a == collector.times.end() || b == collector.times.end())
                continue;
            own.push_back(a->second);
            floor.push_back(b->second);
            ratio.push_back(a->second / b->second);
        }
        if (ratio.empty())
            continue;
        const double rm = Median(ratio);
        std::printf("%-46s %8.3f us  %s %8.3f us  ratio %5.2f  goal <= %.1f: %s\n", pairs[p].name,
                    Median(own), pairs[p].floor, Median(floor), rm, pairs[p].goal,
                    rm <= pairs[p].goal ? "met" : "missed");
    }
    return 0;
}

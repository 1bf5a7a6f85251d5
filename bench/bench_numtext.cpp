#include "core/numtext.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace valtrin;

namespace {

const Separators kGerman{",", "."};

// Typical schedule figures, so the branch predictor sees some variety.
const std::array<Extended, 8> kAmounts = {1234567.891L, 512.5L,   0.42L,      98765.4321L,
                                          150000.0L,    1041.67L, 33.333333L, 249999.995L};

void BM_FormatAmountGrouped(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAmount(kAmounts[i++ & 7], true, kGerman));
    }
}
BENCHMARK(BM_FormatAmountGrouped);

void BM_FormatAmountPlain(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAmount(kAmounts[i++ & 7], false, kGerman));
    }
}
BENCHMARK(BM_FormatAmountPlain);

// Below a cent the digits come from the library's slower exact printing.
void BM_FormatAmountBelowCent(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAmount(0.005L, true, kGerman));
    }
}
BENCHMARK(BM_FormatAmountBelowCent);

void BM_NumberText(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberText(kAmounts[i++ & 7], kGerman.decimal));
    }
}
BENCHMARK(BM_NumberText);

void BM_NumberTextTwoThirds(benchmark::State& state) {
    const Extended value = 2.0L / 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberText(value, kGerman.decimal));
    }
}
BENCHMARK(BM_NumberTextTwoThirds);

} // namespace

#include "core/numtext.h"
#include "core/xfloat.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

using namespace valtrin;

// Results go to an array, so no two calls share a memory slot and the calls overlap as they
// would in a loop over rows. Outside the anonymous namespace: stores into an array nobody
// could read would be dropped, and with them the rounding's second half.
extern std::array<std::int64_t, 1024> gCentSink;
extern std::array<Extended, 1024> gAmountSink;
std::array<std::int64_t, 1024> gCentSink;
std::array<Extended, 1024> gAmountSink;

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

// Cent counts as the schedule meets them: hundredfold amounts, some of them exact halves.
std::array<Extended, 1024> HundredfoldAmounts() {
    std::array<Extended, 1024> a{};
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = kAmounts[i & 7] * 100 + static_cast<Extended>(i) / 8;
    return a;
}
const std::array<Extended, 1024> kHundredfold = HundredfoldAmounts();
const std::array<Extended, 1024> kEuros = [] {
    std::array<Extended, 1024> a{};
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = kHundredfold[i] / 100;
    return a;
}();

// The floor of the rounding: the bare x87 instruction in the default mode (nearest, ties to even).
std::int64_t Fistp(Extended x) {
    std::int64_t r;
    asm("fistpll %0" : "=m"(r) : "t"(x) : "st");
    return r;
}

void BM_RoundInt64(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        gCentSink[i & 1023] = RoundInt64(kHundredfold[i & 1023]);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoundInt64);

void BM_RoundInt64Floor(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        gCentSink[i & 1023] = Fistp(kHundredfold[i & 1023]);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoundInt64Floor);

void BM_CentRound(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        gAmountSink[i & 1023] = CentRound(kEuros[i & 1023]);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CentRound);

// The same with the bare instruction: multiply, fistp, fild, divide.
void BM_CentRoundFloor(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        gAmountSink[i & 1023] = static_cast<Extended>(Fistp(kEuros[i & 1023] * 100)) / 100;
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CentRoundFloor);

// One cent after CentRound is 0.0099999… in 80 bits, just below the cent; two cents is
// just below 0,02, and the pair shows what being below the cent boundary costs.
void BM_FormatAmountOneCent(benchmark::State& state) {
    Extended cent = CentRound(0.01);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cent);
        benchmark::DoNotOptimize(FormatAmount(cent, true, kGerman));
    }
}
BENCHMARK(BM_FormatAmountOneCent);

void BM_FormatAmountTwoCents(benchmark::State& state) {
    Extended cents = CentRound(0.02);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cents);
        benchmark::DoNotOptimize(FormatAmount(cents, true, kGerman));
    }
}
BENCHMARK(BM_FormatAmountTwoCents);

} // namespace
